// Report selection: a period and a product kind, then one of the four period reports or the production
// summary exported to a workbook.
#pragma once

#include "Dataset.h"
#include "Form.h"

class PrintedReport;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;

namespace platform {
class RadioGroup;
}

class TForm18 : public platform::Form {
    Q_OBJECT
public:
    explicit TForm18(QWidget *parent = nullptr);
    ~TForm18() override;

    platform::RadioGroup *RadioGroup1;
    QGroupBox *GroupBox1;
    QLabel *Label1, *Label2;
    QDateEdit *DTPicker1, *DTPicker2;
    QPushButton *Button4, *Button2, *Button1, *Button3, *Button6, *Button5;

    // The production summary of the export: parameters data1 and data2.
    platform::Dataset XLS_Rep;

    void Button4Click();
    void Button2Click();
    void Button1Click();
    void Button3Click();
    void Button5Click();
    void Button6Click();

private:
    // The shared report procedure: the period, the product kind, the title, then the preview.
    void runReport(PrintedReport &report, const QString &titleText);
    // The filter of the chosen product kind: off for "Все", naimen 0 or naimen 1.
    void applyKindFilter(platform::Dataset &query) const;
};

extern TForm18 *Form18;

// Report selection: a period and a product kind, then one of the four period reports or the production
// summary exported to a workbook.
#pragma once

#include "Dataset.h"
#include "Form.h"

enum class PeriodReport;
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
    // Beside the second date: that day itself is not in the period.
    QLabel *Label3;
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
    // The shared report procedure over the chosen period and product kind, then the preview.
    void runReport(PeriodReport which);
};

extern TForm18 *Form18;

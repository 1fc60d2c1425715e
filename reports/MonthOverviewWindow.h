// "Сводка месяца": a month's figures and charts at a glance, following other workstations' changes, printed
// or saved as one A4 landscape page.
#pragma once

#include "Form.h"
#include "MonthOverview.h"

class MonthOverviewPage;
class QComboBox;
class QPushButton;
class QSpinBox;

class TMonthOverviewWindow : public platform::Form {
    Q_OBJECT
public:
    explicit TMonthOverviewWindow(QWidget *parent = nullptr);
    ~TMonthOverviewWindow() override;

    QPushButton *PriorButton;  // the month before
    QComboBox *ComboBox1;      // the month
    QSpinBox *SpinEdit1;       // its year
    QPushButton *NextButton;   // the month after
    QPushButton *PrintButton, *SaveButton, *ExitButton;
    MonthOverviewPage *Page;

    // Shows the month (the opener passes the journal date's).
    void showMonth(int year, int month);
    // Reads the month the picker shows again.
    void reread();
    // "Печать…": the print preview of the page; "Сохранить…": the page as PDF or PNG.
    void PrintButtonClick();
    void SaveButtonClick();

private:
    void step(int months);

    overview::MonthOverviewQueries queries_;
};

extern TMonthOverviewWindow *MonthOverviewWindow;

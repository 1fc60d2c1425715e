// Time timesheet: a month's hours per shift and worker, its rebuild from the journal, print and export.
#pragma once

#include "Dataset.h"
#include "Form.h"
#include "MonthTimesheet.h"
#include "TimesheetRereads.h"

#include <array>

class QComboBox;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QWidget;

namespace platform {
class ChangeWatch;
struct ChangeNotice;
class DbGrid;
struct CellStyle;
} // namespace platform

class TForm19 : public platform::Form {
    Q_OBJECT
public:
    explicit TForm19(QWidget *parent = nullptr);
    ~TForm19() override;

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3;
    platform::DbGrid *DBGrid1, *DBGrid2, *DBGrid3;
    QPushButton *Button1, *Button2, *Button4, *Button5, *Button6;
    QProgressBar *PB;
    QComboBox *ComboBox1, *ComboBox2;
    // What "Перестроить" did.
    QStatusBar *StatusBar1;

    void FormActivate() override;
    // Reloads the three shifts for the chosen month and colours their day columns.
    void ComboBox1Change();
    // "Перестроить": the month's timesheet anew from the journal.
    void Button1Click();
    // "Excel": the monthly summary of the printed timesheet into a workbook.
    void Button2Click();
    // "Печать": the printed timesheet of the month, in its preview.
    void Button6Click();
    // "Обновить": the three shifts read again as they were asked for.
    void Button5Click();

    // Chooses the year in the year list; a year the list lacks is put in its place first, so that any
    // date opens on its own month.
    void selectYear(int year);
    int chosenMonth() const;
    int chosenYear() const;

    // How a day cell is drawn, from its hours and its column: no hours silver (red stays red, days past the
    // month's end stay invisible), exactly 8 bold, more than 8 bold on green.
    static platform::CellStyle DBGrid1DrawColumnCell(const QVariant &hours, timesheets::DayKind column);

private:
    platform::DbGrid *shiftGrid(int smena) const;
    void openShifts();

    // The rows of the shown month's three lists the notices make stale.
    std::array<timesheets::StaleRows, 3> staleRows(const QList<platform::ChangeNotice> &notices) const;

    // Changes of the month shown that other workstations write.
    platform::ChangeWatch *changes_ = nullptr;
    // The looks of the day columns 1..31 for the month shown (index 0 unused).
    std::array<timesheets::DayKind, 32> dayKinds_{};
};

extern TForm19 *Form19;

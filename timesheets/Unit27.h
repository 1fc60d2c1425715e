// Monthly timesheet: a month's hours per worker and day with the month's hours, pay and hour price, in one
// of three modes (piece work, maintenance works, works at the average piece rate).
#pragma once

#include "Dataset.h"
#include "Form.h"
#include "TimesheetRereads.h"

class QComboBox;
class QPushButton;
class QWidget;

namespace platform {
class ChangeWatch;
struct ChangeNotice;
class DbGrid;
class DbLookupCombo;
} // namespace platform

namespace sql {
extern const char *const q_year;
} // namespace sql

class TForm27 : public platform::Form {
    Q_OBJECT
public:
    explicit TForm27(QWidget *parent = nullptr);
    ~TForm27() override;

    platform::DbGrid *DBGrid;
    QWidget *Panel5;
    QComboBox *ComboBox1;
    platform::DbLookupCombo *cb_year;
    QPushButton *Button8;

    // Piece work: the journal rows of the timesheet, hours and pay from the journal.
    platform::Dataset H_Tabel0;
    // Maintenance works and works at the average piece rate: their timesheet rows, hours and pay from
    // their entries.
    platform::Dataset H_Tabel7777;
    platform::Dataset H_Tabel7778;
    // The years that have timesheet rows.
    platform::Dataset q_year;
    // The query of the mode the opener chose.
    platform::Dataset *TabelQuery = nullptr;

    // Shows the mode's query in the grid.
    void FormActivate() override;
    // Reloads the mode's query for the chosen month and colours and shows its days.
    void ComboBox1Change();
    void Button8Click();

private:
    // The rows of the shown month and mode the notices make stale.
    timesheets::StaleRows staleRows(const QList<platform::ChangeNotice> &notices) const;

    // Changes of the month shown that other workstations write.
    platform::ChangeWatch *changes_ = nullptr;
};

extern TForm27 *Form27;

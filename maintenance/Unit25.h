// Maintenance works list: one date's maintenance entries, their editing and deletion, and the monthly
// recomputation of the average piece rate.
#pragma once

#include "Dataset.h"
#include "Form.h"
#include "MaintenanceWorks.h"

class QDateEdit;
class QPushButton;
class QStatusBar;

namespace platform {
class DbGrid;
}

class TForm25 : public platform::Form {
    Q_OBJECT
public:
    explicit TForm25(QWidget *parent = nullptr);
    ~TForm25() override;

    // The entries of the date :d_date with the worker's name, the group's caption, the kind and the pay.
    platform::Dataset fatigue;
    // The shift new entries receive.
    int EntrySmena = 1;

    platform::DbGrid *DBGrid1;
    QPushButton *Button5, *Button6, *Button7, *Button1, *Button8;
    QDateEdit *DTPcker1;
    // What "Расчитать ср.сд." did.
    QStatusBar *StatusBar1;

    void FormActivate() override;
    void DTPcker1Change();
    void Button1Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();

    // Reads the list again and goes back to the row it stood on, or to the first row when the list is
    // now shorter.
    void rereadList();
    // The list's current entry as it is stored; an empty list gives a null id.
    MaintenanceWorks::Stored currentEntry() const;

protected:
    // The list's keys do what the journal's do: Insert adds, Enter changes, Delete deletes, where the role may.
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern TForm25 *Form25;

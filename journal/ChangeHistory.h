// History of changes of a period: who changed what, filtered by table, access role and workstation.
#pragma once

#include "Dataset.h"
#include "Form.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace platform {
class DbGrid;
}

namespace HistoryRestore {
class Buttons;
}

class TChangeHistory : public platform::Form {
    Q_OBJECT
public:
    explicit TChangeHistory(QWidget *parent = nullptr);
    ~TChangeHistory() override;

    platform::Dataset Changes;
    platform::Dataset Workstations;

    QDateEdit *DTPicker1, *DTPicker2; // the period, both days included
    QComboBox *ComboBox1;             // table ("Все таблицы" or one)
    QComboBox *ComboBox2;             // access role ("Все роли", one, or "не указана")
    QComboBox *ComboBox3;             // workstation ("Все рабочие места" or one)
    platform::DbGrid *DBGrid1;
    QPushButton *Button1, *Button2;
    QPushButton *Button3; // "Показать ещё": the next page
    QLabel *Label1;       // how many changes are shown

    // The changes read at a time.
    static constexpr int PageRows = 500;
    // "Восстановить" the journal or maintenance entry the chosen deletion took away, "Вернуть как было" before
    // the chosen change; for the roles the opener says may.
    HistoryRestore::Buttons *Restoring;

    // Fills the workstation list and shows the changes of the period as chosen.
    void FormActivate() override;
    // "Показать": the newest page of the changes of the period and filters chosen, newest first.
    void Button1Click();
    // "Показать ещё" (or scrolling to the end): the page of changes before the last one shown.
    void Button3Click();

private:
    void pageRead(int rows);

    QString nextPageSql_;
};

extern TChangeHistory *ChangeHistory;

// Worker editor: adds a worker or changes a worker's name and department.
#pragma once

#include "BookRows.h"
#include "Dataset.h"
#include "Form.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace platform {
class DbLookupCombo;
}

class TForm2 : public platform::Form {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    QGroupBox *GroupBox1;
    QLineEdit *Edit1;
    platform::DbLookupCombo *LCB_department;
    platform::DbLookupCombo *LCB_staffpos;
    platform::DbLookupCombo *LCB_roles;
    QPushButton *Button1;
    QPushButton *Button2;

    // The ERP lookups behind the three drop-down lists.
    platform::Dataset staffpos;
    platform::Dataset roles;
    platform::Dataset department;

    // The worker being changed (mode 2) as the list showed it: a save is refused once another workstation
    // changed or deleted it.
    Books::ShownRow Shown;

    // Reads the three lookups afresh, so the lists show the ERP's current data.
    void reopenLookups();
    // Shows the department the worker has (by its caption); a change made without touching the list
    // keeps it, even when the ERP no longer offers a department of that caption.
    void showDepartment(const QString &caption);

    void FormActivate() override;
    void Button1Click();

protected:
    // The wheel steps the focused drop-down list by one entry per notch, wherever the mouse is.
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString storedDepartment_;
};

extern TForm2 *Form2;

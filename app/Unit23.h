// Login window: takes the access code, applies the role's restrictions and shows the journal.
#pragma once

#include "AccessRoles.h"
#include "Form.h"

class QLineEdit;
class QPushButton;
class QTimer;
class TForm1;
class TForm18;
class TForm25;

class TForm23 : public platform::Form {
    Q_OBJECT
public:
    explicit TForm23(QWidget *parent = nullptr);
    ~TForm23() override;

    QLineEdit *Edit1;
    QPushButton *Button1;
    QPushButton *Button2;
    QTimer *Timer1;

    void FormActivate() override;
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool activatedBefore_ = false;
};

// Disables on the journal what the role may not use.
void applyJournalRestrictions(Role role, TForm1 &journal);
// Disables on the report selection what the role may not use; the warehouse keeps finished products only.
void applyReportRestrictions(Role role, TForm18 &reports);
// Enables on the maintenance works list what the role may write.
void applyMaintenanceRestrictions(Role role, TForm25 &maintenance);

extern TForm23 *Form23;

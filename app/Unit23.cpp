/*
 * The login window and its start-up duties. Each showing runs the build guard from the message
 * loop, and a failure on the first showing ends the program as a missing connection. Pressing Вход
 * stores the trimmed code on the journal and has the server map it to a role. It then reruns the
 * guard and disables what the role may not use on the journal, the report selection and the
 * maintenance list. Finally it shows the journal modally and finishes the dialog. Timer1's timeout
 * and the finished signal both end the program.
 */
#include "Unit23.h"

#include "AccessLogin.h"
#include "CheckBuildVersion.h"
#include "Connection.h"
#include "DbError.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "Messages.h"
#include "Program.h"
#include "RadioGroup.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit18.h"
#include "Unit25.h"
#include "Unit6.h"

#include <QAction>
#include <QCoreApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

using namespace platform;

TForm23 *Form23 = nullptr;

TForm23::TForm23(QWidget *parent) : Form(parent)
{
    // Other files reach this window through Form23, as CheckBuildVersion does to start Timer1. The
    // destructor clears the pointer only while it still points here.
    Form23 = this;
    setWindowTitle("Авторизация");
    Edit1 = new QLineEdit;
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setStyleSheet("QLineEdit { lineedit-password-character: 42; }"); // "*" for every character
    Edit1->setMinimumWidth(220);
    Button1 = new QPushButton("Вход");
    Button2 = new QPushButton("Отмена");
    Button1->setDefault(true);
    Button2->setAutoDefault(false);
    Timer1 = new QTimer(this);
    // After CheckBuildVersion starts the timer, the program ends 5000 ms later even if the error
    // box is still waiting for an answer.
    Timer1->setInterval(5000);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Код доступа:"));
    layout->addWidget(Edit1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    onClick(Button1, [this] { Button1Click(); });
    onClick(Button2, [this] { Button2Click(); });
    connect(Timer1, &QTimer::timeout, this, [] { Program::terminate(); });
    // The login window is the main window: once it closes, the program ends.
    connect(this, &QDialog::finished, this, [] { Program::terminate(); });
}

TForm23::~TForm23()
{
    if (Form23 == this)
        Form23 = nullptr;
}

void TForm23::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    // Activation runs from the message loop, so a refused build can end the program from there.
    QTimer::singleShot(0, this, [this] {
        // std::exchange sets the flag and returns its old value, so only the first showing takes
        // the start-up path below. Every later showing runs FormActivate under guarded.
        if (std::exchange(activatedBefore_, true)) {
            guarded([this] { FormActivate(); });
            return;
        }
        // The first run of the build guard is part of the start-up: a database it cannot use ends the program.
        try {
            FormActivate();
        } catch (const std::exception &) {
            // Any std::exception from the first check hides the window and ends the program
            // through endForMissingConnection.
            hide();
            endForMissingConnection();
        }
    });
}

void TForm23::FormActivate()
{
    CheckBuildVersion();
    // The build date and time come from the values CheckBuildVersion stored on the journal.
    setWindowTitle(QString("Авторизация (build: %1.%2)").arg(Form1->BuildDate).arg(Form1->BuildTime));
}

void applyJournalRestrictions(Role role, TForm1 &j)
{
    QList<QWidget *> widgets;
    QList<QAction *> actions;
    // Full and None disable nothing. None never arrives here from Button1Click, which returns
    // before applying restrictions.
    switch (role) {
    case Role::Reporting:
        widgets = {j.Button1, j.Button2, j.Button3, j.RadioButton1, j.RadioButton2, j.RadioButton3,
                   j.RadioButton4, j.CBox1, j.Button8, j.DBGrid2, j.DateT};
        actions = {j.N2, j.N11, j.CloseMonthAction, j.ReopenMonthAction};
        break;
    case Role::Foreman:
        widgets = {j.Button2, j.Button3};
        actions = {j.N2, j.N11, j.CloseMonthAction, j.ReopenMonthAction};
        break;
    case Role::Warehouse:
        widgets = {j.Button1, j.Button2, j.Button3};
        actions = {j.N2, j.N11, j.CloseMonthAction, j.ReopenMonthAction};
        break;
    case Role::Full:
    case Role::None:
        break;
    }
    for (QWidget *w : widgets)
        w->setEnabled(false);
    for (QAction *a : actions)
        a->setEnabled(false);
}

void applyReportRestrictions(Role role, TForm18 &r)
{
    // Only the foreman and warehouse roles lose the four buttons; the reporting and full roles
    // keep the report selection whole.
    if (role != Role::Foreman && role != Role::Warehouse)
        return;
    for (QWidget *w : std::initializer_list<QWidget *>{r.Button1, r.Button2, r.Button4, r.Button6})
        w->setEnabled(false);
    if (role == Role::Warehouse) {
        // Selecting item 1 and disabling the group leaves the warehouse role that single choice.
        r.RadioGroup1->setItemIndex(1);
        r.RadioGroup1->setEnabled(false);
    }
}

void applyMaintenanceRestrictions(Role role, TForm25 &maintenance)
{
    // The two may-functions decide per role. Unlike the functions above, this one sets the buttons
    // both ways, so it can also enable them again.
    maintenance.Button5->setEnabled(mayAddMaintenanceWorks(role));
    for (QPushButton *b : {maintenance.Button6, maintenance.Button7, maintenance.Button1})
        b->setEnabled(mayChangeMaintenanceWorks(role));
}

void TForm23::Button1Click()
{
    Form1->CurSmena = 1;
    const QString code = trimmedCode(Edit1->text());
    Form1->AccessCode = code;
    for (int n = 1; n <= 4; ++n)
        DataModule6->shiftQuery(n).setParam("ok", "ta");
    // The server checks the code: the program holds none.
    Role role = Role::None;
    try {
        // The login list comes from the connection settings of the program's own arguments. A
        // DbError means the server refused the login itself, and the window stays open.
        role = logInWithCode(DataModule6->ADO_DB, connectionSettings(QCoreApplication::arguments()).accessLogins, code);
    } catch (const platform::DbError &e) {
        errorBox("Сервер базы данных не принял вход (" + describeConnection(DataModule6->ADO_DB.params()) + "):\n" +
                 e.serverText());
        return;
    }
    if (role == Role::None) {
        errorBox("Введены неверные данные.");
        // FormActivate reruns the guard and resets the title, leaving the window open for another
        // attempt.
        FormActivate();
        return;
    }
    Form1->AccessRole = role;
    // Logged in, the guard raises the stored build number to this build's, or stops an older build.
    if (!CheckBuildVersion())
        return;
    applyJournalRestrictions(role, *Form1);
    applyReportRestrictions(role, *Form18);
    applyMaintenanceRestrictions(role, *Form25);
    hide();
    // showModal returns only when the journal closes. done(Accepted) then emits finished, whose
    // handler ends the program.
    showModal(Form1);
    // Closing the main window ends the program.
    done(QDialog::Accepted);
}

void TForm23::Button2Click()
{
    // Closing the dialog rejects it, and the finished handler then ends the program just as after
    // a login.
    close();
}

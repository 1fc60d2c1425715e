/*
 * Edits one worker in a modal window: a name box and three drop-down lists fed by ERP lookups of
 * positions, roles and departments. The list window sets Tag (1 add, 2 change) and calls
 * reopenLookups. For a change it also fills Shown and calls showDepartment before showing the
 * window. Button1Click then adds or changes the worker through Workers and closes. Only the name
 * and the department text are stored, and the window reroutes the mouse wheel so that it steps
 * whichever list has the focus.
 */
#include "Unit2.h"

#include "DbLookupCombo.h"
#include "EditorWindow.h"
#include "Messages.h"
#include "Unit6.h"
#include "Workers.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>

using namespace platform;

// Set by the constructor, and cleared by the destructor only while it still points to this window.
TForm2 *Form2 = nullptr;

namespace {

const char *const StaffposSql = "select * from hrms_staffpos.staffpos order by s_caption";
const char *const RolesSql = "select * from adm_role.roles order by s_caption";
const char *const DepartmentSql = "select * from cmn_department.department order by s_caption";

// Builds one drop-down list over a lookup, keyed by its id and showing its s_caption.
DbLookupCombo *lookup(Dataset &list)
{
    auto *combo = new DbLookupCombo;
    combo->setSource(&list, "id", "s_caption");
    combo->setMaxVisibleItems(10);
    combo->setMinimumWidth(360);
    // The wheel goes to the focused list (below), not to whichever list is under the mouse.
    combo->setFocusPolicy(Qt::StrongFocus);
    return combo;
}

} // namespace

TForm2::TForm2(QWidget *parent)
    : Form(parent),
      staffpos(DataModule6->ADO_DB, StaffposSql),
      roles(DataModule6->ADO_DB, RolesSql),
      department(DataModule6->ADO_DB, DepartmentSql)
{
    Form2 = this;
    GroupBox1 = new QGroupBox("Данные о работнике");
    Edit1 = new QLineEdit;
    Edit1->setMaxLength(254);
    LCB_department = lookup(department);
    LCB_staffpos = lookup(staffpos);
    LCB_roles = lookup(roles);
    auto *fields = new QFormLayout(GroupBox1);
    fields->addRow("ФИО", Edit1);
    fields->addRow("Подразделение", LCB_department);
    fields->addRow("Должность", LCB_staffpos);
    fields->addRow("Роль", LCB_roles);

    const EditorButtons buttons = buildEditorWindow(this, GroupBox1);
    Button1 = buttons.save;
    Button2 = buttons.cancel;
    // The window filters the lists' events, so eventFilter sees each wheel turn made over them.
    for (DbLookupCombo *list : {LCB_department, LCB_staffpos, LCB_roles})
        list->installEventFilter(this);
    onClick(Button1, [this] { Button1Click(); });
}

TForm2::~TForm2()
{
    if (Form2 == this)
        Form2 = nullptr;
}

void TForm2::reopenLookups()
{
    for (Dataset *lookup : {&staffpos, &roles, &department}) {
        lookup->close();
        lookup->open();
    }
}

void TForm2::showDepartment(const QString &caption)
{
    storedDepartment_ = caption;
    // An empty caption, or one the ERP lookup no longer has, leaves the list with no key;
    // Button1Click then falls back on the stored caption.
    const bool offered = !caption.isEmpty() && department.locate("s_caption", caption);
    LCB_department->setKeyValue(offered ? department.value("id") : QVariant());
}

void TForm2::FormActivate()
{
    Edit1->setFocus();
}

void TForm2::Button1Click()
{
    const QString fio = Edit1->text().trimmed();
    if (fio.isEmpty()) {
        errorBox("ФИО нужно заполнить!");
        return;
    }
    if (!storableText(fio, "ФИО"))
        return;
    // What the list shows; a worker whose department the list cannot show keeps the stored one.
    const Workers::Worker worker{fio, LCB_department->currentIndex() >= 0 ? LCB_department->currentText()
                                                                         : (Tag == 2 ? storedDepartment_ : QString(""))};
    if (Tag == 2)
        Workers::changeWorker(*DataModule6, Shown, worker);
    else
        Workers::addWorker(*DataModule6, worker);
    close();
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    // A list under the mouse but without the focus leaves the wheel to the window.
    if (event->type() == QEvent::Wheel && watched != focusWidget()) {
        wheelEvent(static_cast<QWheelEvent *>(event));
        return true;
    }
    return Form::eventFilter(watched, event);
}

void TForm2::wheelEvent(QWheelEvent *event)
{
    // One notch is 120 units: 240 gives two Key_Up presses, -120 gives one Key_Down, and a turn of
    // under 120 units gives none.
    const int notches = event->angleDelta().y() / 120;
    for (DbLookupCombo *list : {LCB_roles, LCB_staffpos, LCB_department}) {
        if (focusWidget() != list)
            continue;
        for (int n = 0; n < std::abs(notches); ++n) {
            QKeyEvent key(QEvent::KeyPress, notches < 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
            QApplication::sendEvent(list, &key);
        }
    }
    // Ignored, so the wheel event goes on to the parent as an unhandled one.
    event->ignore();
}

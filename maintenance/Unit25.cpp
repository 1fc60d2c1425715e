/*
 * The list window of maintenance-work entries for the date in the picker, with buttons to add,
 * change, delete and recompute the month's average rates. Add and change prepare the shared Form24
 * editor: they set or clear its fields, open its type_work query and set Tag and Context. They
 * then show it modally and close type_work once it returns. The list is read again on a date
 * change, on activation, after a save through the editor's reread callback, and when another
 * workstation's change to the shown date arrives while the window is on top.
 */
#include "Unit25.h"

#include "ChangeFeed.h"
#include "ClosedMonths.h"
#include "DaySync.h"
#include "DatePicker.h"
#include "DbGrid.h"
#include "ListWindow.h"
#include "LiveReread.h"
#include "MaintenanceWorks.h"
#include "Messages.h"
#include "Unit24.h"
#include "Unit6.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace platform;

TForm25 *Form25 = nullptr;

namespace {

// The entries for :d_date, joined with the worker's name, the nomenclature caption and the kind's
// name. summ is hours × rate.
const char *const Entries =
    "select distinct vo.vid, p.fio, i.s_caption, (f.cnt*f.price) as summ,  f.*\n"
    "from accounts_dep.fatigue f, cmn_classifier.item i, accounts_dep.person p,accounts_dep.vid_oper vo, accounts_dep.oper o\n"
    "where f.id_nom =i.id and p.id=f.id_p and vo.id = f.id_o and o.i_id >=7777 and o.vid >=7777 and f.d_date = :d_date\n"
    "order by p.fio";

} // namespace

TForm25::TForm25(QWidget *parent) : Form(parent), fatigue(DataModule6->ADO_DB, Entries)
{
    Form25 = this;
    setWindowTitle("Хоз. работы (25)");

    DBGrid1 = new DbGrid;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    DBGrid1->setColumns({
        {"fio", "ФИО", 230},
        {"s_caption", "Номенклатура", 200},
        {"vid", "Работа", 120},
        {"price", "Цена", 80, right},
        {"cnt", "Кол-во", 60, right},
        {"summ", "Итого", 90, right},
    });
    DBGrid1->setDataset(&fatigue);
    DBGrid1->fitWidthToColumns();
    DBGrid1->setPreferredHeight(360);

    Button5 = new QPushButton("Добавить");
    Button6 = new QPushButton("Изменить");
    Button7 = new QPushButton("Удалить");
    Button1 = new QPushButton("Расчитать ср.сд.");
    DTPcker1 = newDatePicker();
    Button8 = new QPushButton("Выход");
    auto *bottom = new QHBoxLayout;
    for (QPushButton *b : {Button5, Button6, Button7, Button1}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    bottom->addWidget(DTPcker1);
    bottom->addStretch();
    Button8->setAutoDefault(false);
    bottom->addWidget(Button8);

    StatusBar1 = newStatusLine();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);
    layout->addWidget(StatusBar1);

    connect(Button8, &QPushButton::clicked, this, &QDialog::reject);
    connect(DTPcker1, &QDateEdit::dateChanged, this, [this] { guarded([this] { DTPcker1Change(); }); });
    // A double click changes the entry where the role may change it.
    connect(DBGrid1, &DbGrid::rowDoubleClicked, this, [this] {
        if (Button6->isEnabled())
            guarded([this] { Button6Click(); });
    });
    DBGrid1->installEventFilter(this);
    onClick(Button5, [this] { Button5Click(); });
    onClick(Button6, [this] { Button6Click(); });
    onClick(Button7, [this] { Button7Click(); });
    onClick(Button1, [this] { Button1Click(); });

    // Maintenance entries other workstations write on the shown date show while the list is open.
    auto *changes = new ChangeWatch(
        DataModule6->Changes, [this](const ChangeNotice &n) { return n.concernsDate("fatigue", DTPcker1->date()); },
        this);
    // A change from elsewhere is read only while the window is shown, on top and open.
    // keepingPlace by id keeps the selection on the same entry.
    connect(changes, &ChangeWatch::due, this, [this] {
        if (isVisible() && isTopScreen(this) && fatigue.isOpen())
            guarded([this] { keepingPlace(*DBGrid1, "id", [this] { fatigue.reopen(); }); });
    });
}

bool TForm25::eventFilter(QObject *watched, QEvent *event)
{
    // Record keys pressed in the grid act as the add, change and delete buttons; a key they handle
    // goes no further.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress &&
        pressRecordKey(*static_cast<QKeyEvent *>(event), Button5, Button6, Button7))
        return true;
    return Form::eventFilter(watched, event);
}

TForm25::~TForm25()
{
    if (Form25 == this)
        Form25 = nullptr;
}

void TForm25::FormActivate()
{
    // The list is reread on every activation, including when the modal editor closes. EntrySmena
    // goes back to 1, the shift a new entry receives.
    fatigue.setParam("d_date", DTPcker1->date());
    fatigue.reopen();
    EntrySmena = 1;
}

void TForm25::DTPcker1Change()
{
    // The query is closed and opened again so that the new date is bound.
    fatigue.close();
    fatigue.setParam("d_date", DTPcker1->date());
    fatigue.open();
}

void TForm25::rereadList()
{
    // The place is kept by row number, not by entry. If the list got shorter, for example row 5 of
    // 5 after a deletion leaves 4 rows, the row is left where the reopen put it.
    const int recNo = fatigue.recNo();
    fatigue.reopen();
    if (recNo > 0 && recNo <= fatigue.recordCount())
        fatigue.setRecNo(recNo);
}

MaintenanceWorks::Stored TForm25::currentEntry() const
{
    return MaintenanceWorks::storedOf(fatigue);
}

void TForm25::Button5Click()
{
    // Every picked value is reset, since the editor keeps them between openings, and the ordinary
    // maintenance kind is chosen first.
    TForm24 &editor = *Form24;
    editor.type_work.open();
    editor.Edit1->clear();
    editor.Edit2->clear();
    editor.Edit6->setText("0");
    editor.NomId = 0;
    editor.WorkerId = 0;
    editor.selectKind(DaySync::MaintenanceWork);
    editor.Tag = 0;
    editor.Context = {DTPcker1->date(), EntrySmena, {}, [this] { rereadList(); }};
    showModal(Form24);
    // type_work stays open only while the editor is shown.
    editor.type_work.close();
}

void TForm25::Button6Click()
{
    // Nothing to change: an editor opened on no entry could only end in a refusal.
    if (fatigue.isEmpty())
        return;
    // The entry's own date is checked against the closed months before the editor is filled or
    // shown.
    ClosedMonths::refuseIfClosed(*DataModule6, fatigue.value("d_date").toDate());
    TForm24 &editor = *Form24;
    editor.Tag = 1;
    editor.type_work.open();
    editor.Edit1->setText(fatigue.text("fio"));
    editor.Edit2->setText(fatigue.text("s_caption"));
    editor.Edit6->setText(fatigue.text("cnt"));
    editor.NomId = fatigue.value("id_nom").toLongLong();
    editor.WorkerId = fatigue.toInt("id_p");
    // The entry's stored kind chooses both the drop-down item and type_work's row, so the rate
    // shown is that kind's.
    editor.selectKind(fatigue.toInt("id_o"));
    // Context.entry carries the row as the list read it, which the change then rewrites.
    editor.Context = {DTPcker1->date(), EntrySmena, currentEntry(), [this] { rereadList(); }};
    showModal(Form24);
    editor.type_work.close();
}

void TForm25::Button7Click()
{
    if (fatigue.isEmpty())
        return;
    ClosedMonths::refuseIfClosed(*DataModule6, fatigue.value("d_date").toDate());
    if (messageBox("Удалить позицию из списка?", "Удаление", MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // The list is reread whatever the outcome, so it shows the table as it now is; a refusal is
    // reported after that.
    const MaintenanceWorks::Outcome outcome = MaintenanceWorks::remove(*DataModule6, currentEntry());
    rereadList();
    if (outcome != MaintenanceWorks::Outcome::Done)
        errorBox(DaySync::refusalText(outcome));
}

void TForm25::Button1Click()
{
    // The recomputation covers the month that contains the picker's date; the status line names
    // that month as MM.yyyy.
    const int computed = MaintenanceWorks::recomputeAverageRates(*DataModule6, DTPcker1->date());
    rereadList();
    const QString month = DTPcker1->date().toString("MM.yyyy");
    StatusBar1->showMessage(computed == 0
                                ? QString("За %1 нет записей по среднесдельной: рассчитывать нечего.").arg(month)
                                : QString("Средняя сдельная расценка за %1 рассчитана: записей — %2.")
                                      .arg(month)
                                      .arg(computed));
}

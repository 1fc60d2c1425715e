/*
 * Runs the journal's main window for the shift entries of one day. Four shift buttons switch the
 * grid among DataModule6's four shift lists, and CurSmena names the shown one. The date box
 * reloads all four lists for one date. The add, change, delete and accept commands work on the
 * current list through Form11 and JournalEntries. Menus open reference books, timesheets, month
 * closing and the history windows. The constructor must run buildWindow, then FormCreate, which
 * opens the connection and the login, then addWorkingAids, which hooks into the lists FormCreate
 * made. FormActivate loads today's lists at the first activation after a show and re-reads them at
 * later ones.
 */
#include "Unit1.h"

#include "AccessRoles.h"
#include "ChangeFeed.h"
#include "ChangeHistory.h"
#include "Clock.h"
#include "ClosedMonths.h"
#include "Connection.h"
#include "DbError.h"
#include "CrewWalk.h"
#include "DatePicker.h"
#include "EntryHistory.h"
#include "HistoryRestore.h"
#include "Operations.h"
#include "Program.h"
#include "SchemaMigrations.h"
#include "ShiftTotals.h"
#include "ListWindow.h"
#include "LiveReread.h"
#include "DbGrid.h"
#include "DbLookupCombo.h"
#include "JournalEntries.h"
#include "Messages.h"
#include "MonthOverview.h"
#include "MonthOverviewWindow.h"
#include "Startup.h"
#include "Unit11.h"
#include "Unit18.h"
#include "Unit19.h"
#include "Unit25.h"
#include "Unit27.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit8.h"
#include "WaitCursor.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

using namespace platform;

// Set by the constructor and cleared by the destructor only while it still points to that window.
TForm1 *Form1 = nullptr;

namespace {

// Green marks the chosen shift and an accepted "ok" cell; red marks a checked weekend box and any
// other "ok" value.
const QColor clGreen(0x00, 0x80, 0x00);
const QColor clRed(0xFF, 0x00, 0x00);

// QDate::dayOfWeek counts Monday as 1, so Saturday is 6 and Sunday 7.
bool isWeekend(const QDate &d)
{
    return d.dayOfWeek() == Qt::Saturday || d.dayOfWeek() == Qt::Sunday;
}

// Background and boldness of a radio button or check box, as the marking rules ask.
void mark(QWidget *w, const std::optional<QColor> &background, bool bold)
{
    QPalette p = w->palette();
    // With no colour given, the application's default Button colour is used, so mark(w, nullopt,
    // false) undoes an earlier green or red.
    const QColor colour = background.value_or(QApplication::palette().color(QPalette::Button));
    // Buttons fill with the Button role, other widgets with Window.
    p.setColor(QPalette::Button, colour);
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    // Without auto-fill the Window colour set above would not be painted behind the widget.
    w->setAutoFillBackground(true);
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

// A shift's radio button that shows the keyboard focus on any background: the style's own mark is lost on
// the chosen shift's green.
class ShiftButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    // The style paints first, then the dashed focus frame is drawn over it, one pixel inside the
    // edge.
    void paintEvent(QPaintEvent *event) override
    {
        QRadioButton::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        // Lightness runs 0 to 255. The chosen shift's green (0, 128, 0) has lightness 64, below
        // 128, so its frame is drawn white; on the default background it takes the Highlight
        // colour.
        const bool dark = palette().color(QPalette::Window).lightness() < 128;
        painter.setPen(QPen(dark ? QColor(Qt::white) : palette().color(QPalette::Highlight), 1, Qt::DashLine));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
};

} // namespace

// Order matters: FormCreate needs the grid built here, and addWorkingAids connects to the shift
// lists that FormCreate's data module provides.
TForm1::TForm1(const QStringList &args, ShellHooks shell, QWidget *parent) : Form(parent), shell_(std::move(shell))
{
    Form1 = this;
    buildWindow();
    Timer1 = new QTimer(this);
    // 30000 ms: the build check runs every 30 seconds.
    Timer1->setInterval(30000);
    // A check whose message is still open (the server gone, say) is not stacked by the next tick.
    connect(Timer1, &QTimer::timeout, this, [this] {
        // The flag outlives each tick, so a tick that arrives while checkBuild is still inside a
        // message box's event loop returns at once.
        static bool checking = false;
        if (checking)
            return;
        checking = true;
        guarded(shell_.checkBuild);
        checking = false;
    });
    Timer1->start();
    FormCreate(args);
    addWorkingAids();
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::FormCreate(const QStringList &args)
{
    // The data module is made before the connection is tried, so the later steps always find
    // DataModule6 set even when the connection fails.
    DataModule6 = new TDataModule6;
    SmenaQuery = &DataModule6->Smena1;
    DBGrid2->setDataset(&DataModule6->Smena1);
    try {
        // Closed first so that the connection string set next is the one opened.
        DataModule6->ADO_DB.close();
        DataModule6->ADO_DB.setConnectionString(connectionString(args));
        DataModule6->ADO_DB.open();
    } catch (const platform::DbError &e) {
        // The message names the connection's parameters and the server's own text, and then the
        // window closes.
        endForMissingConnection("Подключение: " + platform::describeConnection(DataModule6->ADO_DB.params()) +
                                ".\n" + e.serverText());
        close();
        return;
    }
    try {
        // The schema is checked only after the connection is open. An outdated schema ends the
        // program, and any other failure here counts as a missing connection.
        SchemaMigrations::requireCurrentSchema(DataModule6->ADO_DB);
    } catch (const SchemaMigrations::SchemaOutdated &) {
        errorBox(SchemaMigrations::outdatedText());
        platform::Program::terminate();
        close();
        return;
    } catch (const std::exception &) {
        endForMissingConnection();
        close();
        return;
    }
    try {
        // The login runs through the shell's hook; if it throws, the program ends as for a missing
        // connection.
        shell_.openLogin();
    } catch (const std::exception &) {
        endForMissingConnection();
        close();
    }
}

void TForm1::buildWindow()
{
    setWindowTitle("Табель");

    // ShiftButton draws its own focus frame, which stays visible on the chosen shift's green.
    RadioButton1 = new ShiftButton("Смена №1");
    RadioButton2 = new ShiftButton("Смена №2");
    RadioButton3 = new ShiftButton("Смена №3");
    RadioButton4 = new ShiftButton("Переработка");
    RadioButton1->setChecked(true);
    // The filter catches focus leaving the date box and Enter typed into it (see eventFilter).
    DateT = newDatePicker();
    DateT->installEventFilter(this);
    CBox1 = new QCheckBox("Выходной");

    auto *top = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        top->addWidget(w);
    top->addSpacing(20);
    top->addWidget(DateT);
    top->addSpacing(20);
    top->addWidget(CBox1);
    top->addStretch();

    DBGrid2 = new DbGrid;
    DBGrid2->horizontalHeader()->setDefaultSectionSize(64);
    const auto centred = Qt::AlignCenter;
    DBGrid2->setColumns({
        {"fio", "Фамилия И.О.", 250},
        {"marka", "Марка изделия", 260},
        {"vid", "Операция", 155},
        {"nmn", "Вид", 157},
        {"color", "Цвет", -1, centred},
        {"time", "Часы", -1},
        {"kol_vo", "Кол-во", 57},
        {"brak", "Брак", 49},
        {"summa", "Итого (р.)", 78},
        {"prize", "Премия (%)", -1, Qt::AlignLeft | Qt::AlignVCenter, false},
        {"ok", "OK", 37, centred},
        {"vvod", "Заведен", 72, centred},
    });
    // The styler changes only the "ok" column; every other cell keeps the grid's default look.
    DBGrid2->setCellStyler(&TForm1::DBGrid2DrawColumnCell);
    DBGrid2->fitWidthToColumns();
    DBGrid2->setPreferredHeight(420);

    Button1 = new QPushButton("Добавить");
    Button2 = new QPushButton("Изменить");
    Button3 = new QPushButton("Удалить");
    Button8 = new QPushButton("Обновить");
    Button5 = new QPushButton("Хоз. работы");
    Button4 = new QPushButton("Выход");
    HistoryButton = new QPushButton("История");
    auto *bottom = new QHBoxLayout;
    // No button becomes a default that Enter would press. Enter belongs to the grid and the date
    // box instead.
    for (QPushButton *b : {Button1, Button2, Button3, Button8, Button5, HistoryButton}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    bottom->addStretch();
    // Exit sits apart, at the right end, after the stretch.
    Button4->setAutoDefault(false);
    bottom->addWidget(Button4);

    auto *layout = new QVBoxLayout(this);
    buildMenu();
    // Set as the layout's menu bar, the menu sits above the shift row.
    layout->setMenuBar(MainMenu1);
    layout->addLayout(top);
    // The grid takes what room the window has; the window may be as small as the screen needs.
    layout->addWidget(DBGrid2, 1);
    layout->addLayout(bottom);

    // Shift 1 starts checked, so it starts green and bold; the others and the weekend box take the
    // default look.
    mark(RadioButton1, clGreen, true);
    for (QRadioButton *b : {RadioButton2, RadioButton3, RadioButton4})
        mark(b, std::nullopt, false);
    mark(CBox1, std::nullopt, false);

    for (int n = 1; n <= 4; ++n)
        connect(shiftButton(n), &QRadioButton::clicked, this, [this, n] { guarded([this, n] { RadioButtonClick(n); }); });
    // Close-up of the calendar: however it closes, a day clicked or not.
    DateT->calendarWidget()->window()->installEventFilter(this);
    // toggled also fires on setChecked from FormActivate and DateTChange, so the box's red always
    // follows its state.
    connect(CBox1, &QCheckBox::toggled, this, [this] { CBox1Click(); });
    // Foremen may not accept. A double click from them only leaves a note in the status line.
    connect(DBGrid2, &DbGrid::rowDoubleClicked, this, [this] {
        if (mayAccept())
            guarded([this] { DBGrid2DblClick(); });
        else
            noteRefused("Отмечать приёмку", "двойной щелчок");
    });
    onClick(Button1, [this] { Button1Click(); });
    onClick(Button2, [this] { Button2Click(); });
    onClick(Button8, [this] { Button8Click(); });
    onClick(Button3, [this] { Button3Click(); });
    onClick(Button4, [this] { Button4Click(); });
    onClick(Button5, [this] { Button5Click(); });
    onClick(HistoryButton, [this] { HistoryButtonClick(); });
}

void TForm1::buildMenu()
{
    MainMenu1 = new QMenuBar(this);
    QMenu *refs = MainMenu1->addMenu("Справочники");
    // Kept so that addWorkingAids can insert the "Журнал" menu before "Справочники".
    N2 = refs->menuAction();
    N1 = refs->addAction("Рабочие");
    N3 = refs->addAction("Изделия");
    N4 = refs->addAction("Цены");
    N6 = refs->addAction("Операции");
    N8 = refs->addAction("Внеурочное");
    QMenu *sheets = MainMenu1->addMenu("Табель");
    N11 = sheets->menuAction();
    N9 = sheets->addAction("Табель сделка");
    N13 = sheets->addAction("Табель по сменам");
    N14 = sheets->addAction("Табель хоз. работ");
    N15 = sheets->addAction("Табель ср. сдельная");
    QMenu *reports = MainMenu1->addMenu("Отчеты");
    N7 = reports->menuAction();
    N10 = reports->addAction("Сводные отчеты");
    N5 = MainMenu1->addAction("Выход");
    N12 = MainMenu1->addAction("Импорт");
    // The import item exists but stays hidden.
    N12->setVisible(false);
    connect(N5, &QAction::triggered, this, [this] { Button4Click(); });
    connect(N1, &QAction::triggered, this, [this] { guarded([this] { N1Click(); }); });
    connect(N3, &QAction::triggered, this, [this] { guarded([this] { N3Click(); }); });
    connect(N4, &QAction::triggered, this, [this] { guarded([this] { N4Click(); }); });
    connect(N6, &QAction::triggered, this, [this] { guarded([this] { N6Click(); }); });
    connect(N10, &QAction::triggered, this, [this] { guarded([this] { N10Click(); }); });
    connect(N9, &QAction::triggered, this, [this] { guarded([this] { N9Click(); }); });
    connect(N13, &QAction::triggered, this, [this] { guarded([this] { N13Click(); }); });
    connect(N14, &QAction::triggered, this, [this] { guarded([this] { N14Click(); }); });
    connect(N15, &QAction::triggered, this, [this] { guarded([this] { N15Click(); }); });

    sheets->addSeparator();
    CloseMonthAction = sheets->addAction("Закрыть месяц…");
    ReopenMonthAction = sheets->addAction("Открыть месяц…");
    ChangeHistoryAction = reports->addAction("История изменений");
    connect(CloseMonthAction, &QAction::triggered, this, [this] { guarded([this] { CloseMonthClick(); }); });
    connect(ReopenMonthAction, &QAction::triggered, this, [this] { guarded([this] { ReopenMonthClick(); }); });
    connect(ChangeHistoryAction, &QAction::triggered, this, [this] { guarded([this] { ChangeHistoryClick(); }); });

    MonthOverviewAction = new QAction("Сводка месяца", reports);
    // Placed before "История изменений". Whether it is enabled is decided again each time the
    // reports menu opens, from the current AccessRole.
    reports->insertAction(ChangeHistoryAction, MonthOverviewAction);
    connect(reports, &QMenu::aboutToShow, this,
            [this] { MonthOverviewAction->setEnabled(mayOpenMonthOverview(AccessRole)); });
    connect(MonthOverviewAction, &QAction::triggered, this, [this] { guarded([this] { MonthOverviewClick(); }); });
}

// Any number other than 2, 3 or 4 falls to shift 1; for example, 0 or 5 gives RadioButton1.
QRadioButton *TForm1::shiftButton(int smena) const
{
    switch (smena) {
    case 2:
        return RadioButton2;
    case 3:
        return RadioButton3;
    case 4:
        return RadioButton4;
    default:
        return RadioButton1;
    }
}

// Always the list of the shift named by CurSmena.
Dataset &TForm1::currentShiftQuery() const
{
    return DataModule6->shiftQuery(CurSmena);
}

void TForm1::reloadShiftQueries()
{
    // All four are closed before any is reopened, and each gets the same date. This keeps the four
    // lists on one day.
    for (int n = 1; n <= 4; ++n)
        DataModule6->shiftQuery(n).close();
    for (int n = 1; n <= 4; ++n) {
        Dataset &q = DataModule6->shiftQuery(n);
        q.setParam("data", DateT->date());
        q.open();
    }
}

void TForm1::FormActivate()
{
    // std::exchange returns the old flag and leaves it true. Only the first activation after a
    // show goes on to reset the date; later activations re-read the lists.
    if (std::exchange(activeSinceLogin_, true)) {
        // Back from a window opened here: the date, the weekend box and the selected entry stay as the user
        // left them, so that the next entry is written for the day chosen and a key acts on the entry chosen;
        // the lists are read again for what that window changed.
        keepingPlace(*DBGrid2, "id", [this] { reloadShiftQueries(); });
        return;
    }
    // Done here, after the login, because the key list depends on which buttons the role has
    // enabled.
    describeKeys();
    StatusBar1->clearMessage();
    // Clock::today, not the system clock, gives the starting date.
    DateT->setDate(Clock::today());
    // At the first activation the box is only ever checked here; on a weekday it is left as it
    // was. DateTChange sets it both ways.
    if (isWeekend(Clock::today()))
        CBox1->setChecked(true);
    // Any filter left on a list is dropped before the lists are reloaded.
    for (int n = 1; n <= 4; ++n) {
        DataModule6->shiftQuery(n).close();
        DataModule6->shiftQuery(n).setFiltered(false);
    }
    reloadShiftQueries();
    // The grid's keys (Insert, Enter, Space, Delete) work from the start.
    DBGrid2->setFocus();
}

void TForm1::hideEvent(QHideEvent *event)
{
    // Resetting the flag makes the next show, after a new login, start again from today with fresh
    // lists.
    activeSinceLogin_ = false;
    Form::hideEvent(event);
}

void TForm1::DateTChange()
{
    {
        // The wait cursor ends with this block, before the grid takes the focus.
        WaitCursor wait;
        reloadShiftQueries();
        // The box follows the date both ways: a Saturday checks it, a Monday clears it.
        CBox1->setChecked(isWeekend(DateT->date()));
    }
    DBGrid2->setFocus();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // A grid key that gridKey handled goes no further.
    if (watched == DBGrid2 && event->type() == QEvent::KeyPress && gridKey(*static_cast<QKeyEvent *>(event)))
        return true;
    // Only a calendar closed over the shown journal: before the login the lists are not to be read (the
    // start-up's login may not read them).
    if (event->type() == QEvent::Hide && isVisible() && watched != DateT &&
        watched == DateT->calendarWidget()->window()) {
        guarded([this] { DateTChange(); });
        // Returning false lets the popup hide as usual; only the lists are reloaded.
        return false;
    }
    // Leaving the date box with another date typed in shows that date: the lists, the weekend box and the
    // editor's date and price must not stay on different days.
    if (watched == DateT && event->type() == QEvent::FocusOut &&
        DateT->date() != currentShiftQuery().params().get("data").toDate()) {
        guarded([this] { DateTChange(); });
        return false;
    }
    if (watched == DateT && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter reloads at once and is consumed, so it reaches nothing else.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded([this] { DateTChange(); });
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void TForm1::Button8Click()
{
    // The lists reopen with the date they already hold; a date in the box that was never committed
    // is not read here.
    WaitCursor wait;
    for (int n = 1; n <= 4; ++n)
        DataModule6->shiftQuery(n).close();
    for (int n = 1; n <= 4; ++n)
        DataModule6->shiftQuery(n).open();
}

void TForm1::RadioButtonClick(int smena)
{
    // Acts only for the button that ended up checked.
    if (!shiftButton(smena)->isChecked())
        return;
    // The grid switches first, then the colours, then CurSmena. showTotals is connected to the
    // same clicked signal later, in addWorkingAids, so it runs after CurSmena is set.
    DBGrid2->setDataset(&DataModule6->shiftQuery(smena));
    for (int n = 1; n <= 4; ++n) {
        if (n == smena)
            mark(shiftButton(n), clGreen, true);
        else
            mark(shiftButton(n), std::nullopt, false);
    }
    CurSmena = smena;
}

void TForm1::CBox1Click()
{
    if (CBox1->isChecked())
        mark(CBox1, clRed, true);
    else
        mark(CBox1, std::nullopt, false);
}

// Only the "ok" column is styled. "ok" or "да" gives green bold; anything else, an empty value
// included, gives red bold.
CellStyle TForm1::DBGrid2DrawColumnCell(const Dataset &q, int row, const QString &field)
{
    if (field != "ok")
        return {};
    const QString ok = q.valueAt(row, "ok").toString();
    CellStyle style;
    style.bold = true;
    style.foreground = (ok == "ok" || ok == "да") ? clGreen : clRed;
    return style;
}

EntryContext TForm1::editorContext()
{
    // The editor gets the date, the weekend box, the shift, and a callback that reopens the
    // current list.
    return {DateT->date(), CBox1->isChecked(), CurSmena, [this](const QVariant &id) {
                Dataset &list = currentShiftQuery();
                // With no valid id given, the list is reopened at the row it already shows, read
                // before the reopen.
                reopenAt(list, "id", id.isValid() ? id : list.value("id"));
            }};
}

void TForm1::Button1Click()
{
    // SmenaQuery is pointed at the shown list before the editor opens.
    SmenaQuery = &currentShiftQuery();
    Form11->Context = editorContext();
    Form11->DTimeP->setDate(DateT->date());
    for (QLineEdit *e : {Form11->Edit1, Form11->Edit2, Form11->Edit3, Form11->Edit5})
        e->clear();
    // The two number fields start at "0", the four text fields empty.
    Form11->Edit4->setText("0");
    Form11->Edit6->setText("0");
    Form11->setWindowTitle("Заведение новой позиции");
    Form11->Tag = 1;
    showModal(Form11);
}

void TForm1::Button2Click()
{
    SmenaQuery = &currentShiftQuery();
    // With an empty list there is nothing to change.
    if (SmenaQuery->isEmpty())
        return;
    Dataset &row = *SmenaQuery;
    // The closed-month check uses the entry's own date, not the date in the box.
    ClosedMonths::refuseIfClosed(*DataModule6, row.value("data").toDate());
    Form11->Context = editorContext();
    Form11->loadEntry(row);
    // Back in the journal, the changed entry stays selected (by its id: a new worker or date may move it).
    showModal(Form11);
}

void TForm1::Button3Click()
{
    Dataset &q = currentShiftQuery();
    // An empty id means the list has no row to delete.
    const QString id = q.text("id");
    if (id.isEmpty())
        return;
    ClosedMonths::refuseIfClosed(*DataModule6, q.value("data").toDate());
    // On No the list is only reopened; on Yes the entry is removed.
    if (messageBox("Удалить позицию из списка?", "Удаление", MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes) {
        q.reopen();
        return;
    }
    // The day re-synced is the entry's own, whatever the date box shows meanwhile.
    const JournalEntries::Outcome outcome = JournalEntries::remove(*DataModule6, id.toInt());
    // The list is reread whether the removal was done or refused; a refusal then shows its reason.
    q.reopen();
    if (outcome != JournalEntries::Outcome::Done)
        errorBox(DaySync::refusalText(outcome));
}

void TForm1::DBGrid2DblClick()
{
    // Checked again because both the double click and Space reach this method.
    if (!mayAccept())
        return;
    SmenaQuery = &currentShiftQuery();
    if (SmenaQuery->isEmpty())
        return;
    // The entry's current "ok" text is passed along, so the call toggles acceptance from that
    // value.
    const JournalEntries::Outcome outcome =
        JournalEntries::toggleAcceptance(*DataModule6, SmenaQuery->toInt("id"), SmenaQuery->text("ok"));
    SmenaQuery->reopen(true);
    if (outcome != JournalEntries::Outcome::Done)
        errorBox(DaySync::refusalText(outcome));
}

void TForm1::Button5Click()
{
    // The maintenance window opens on the journal's date.
    Form25->DTPcker1->setDate(DateT->date());
    showModal(Form25);
}

void TForm1::Button4Click()
{
    close();
}

void TForm1::N1Click()
{
    openReferenceBook(Form5, "Список рабочих", DataModule6->Workers);
}

void TForm1::N3Click()
{
    openReferenceBook(Form3, "Изделия (3)", DataModule6->Izdel);
}

void TForm1::N4Click()
{
    openReferenceBook(Form4, "Операции", DataModule6->Oper);
}

void TForm1::N6Click()
{
    // The operation kinds list is shown unfiltered.
    DataModule6->Vid_oper.setFiltered(false);
    openReferenceBook(Form8, "Виды операций (8)", DataModule6->Vid_oper);
}

void TForm1::N10Click()
{
    // The report spans from the first of the previous month to the first of this one.
    const QDate today = Clock::today();
    const QDate monthStart(today.year(), today.month(), 1);
    // In January the previous month is December of the previous year.
    Form18->DTPicker1->setDate(monthStart.addMonths(-1));
    Form18->DTPicker2->setDate(monthStart);
    showModal(Form18);
}

void TForm1::N13Click()
{
    const QDate date = DateT->date();
    // Months count from 1 and the combo from 0: for May, month 5 gives index 4.
    Form19->ComboBox1->setCurrentIndex(date.month() - 1);
    Form19->selectYear(date.year());
    Form19->ComboBox1Change();
    showModal(Form19);
    // The timesheet queries stay open only while the window is shown.
    DataModule6->closeTimesheetQueries();
}

// Shared by the three monthly timesheets, which differ only in caption and query. Unlike N13Click
// it starts from today's month, not the date box, and it closes the query and the year list
// afterwards.
void TForm1::openMonthlyTimesheet(const QString &caption, Dataset &query)
{
    const QDate today = Clock::today();
    Form27->setWindowTitle(caption);
    Form27->TabelQuery = &query;
    Form27->ComboBox1->setCurrentIndex(today.month() - 1);
    Form27->cb_year->setKeyValue(today.year());
    Form27->q_year.close();
    Form27->q_year.open();
    Form27->ComboBox1Change();
    showModal(Form27);
    Form27->TabelQuery->close();
    Form27->q_year.close();
}

void TForm1::N9Click()
{
    openMonthlyTimesheet("Табель сделка (27)", Form27->H_Tabel0);
}

void TForm1::N14Click()
{
    openMonthlyTimesheet("Табель хоз. работы (27)", Form27->H_Tabel7777);
}

void TForm1::N15Click()
{
    openMonthlyTimesheet("Табель ср. сдельная (27)", Form27->H_Tabel7778);
}

void TForm1::HistoryButtonClick()
{
    const Dataset &q = currentShiftQuery();
    // With no entry shown there is no history to open.
    if (q.isEmpty())
        return;
    EntryHistory->Versions.setParam("id", q.toInt("id"));
    // The role's right is set before the window shows, so its buttons know whether they may act.
    EntryHistory->Restoring->May = HistoryRestore::mayBringBack(AccessRole);
    showModal(EntryHistory);
    EntryHistory->Versions.close();
}

void TForm1::CloseMonthClick()
{
    // The month closed is the date box's month.
    const QDate date = DateT->date();
    const QString month = ClosedMonths::caption(*DataModule6, date.year(), date.month());
    QString question = QString("Закрыть месяц «%1»? После закрытия записи журнала, хоз. работы, табель и "
                               "средние расценки этого месяца нельзя будет изменить, пока месяц не откроют.")
                           .arg(month);
    // Entries left unaccepted could not be accepted afterwards: the user sees how many before answering.
    if (const int open = ClosedMonths::unaccepted(*DataModule6, date.year(), date.month()); open > 0)
        question += QString("\n\nНе принято записей этого месяца: %1 — после закрытия принять их будет нельзя.").arg(open);
    if (messageBox(question, "Закрытие месяца", MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // close reports whether this call closed the month; false means it was already closed.
    const QString done = ClosedMonths::close(*DataModule6, date.year(), date.month())
                             ? QString("Месяц «%1» закрыт.").arg(month)
                             : QString("Месяц «%1» уже был закрыт.").arg(month);
    messageBox(done, "Закрытие месяца", MsgIcon::Information, MsgButtons::Ok);
}

void TForm1::ReopenMonthClick()
{
    const QDate date = DateT->date();
    const QString month = ClosedMonths::caption(*DataModule6, date.year(), date.month());
    // A month that is not closed gets only a notice.
    if (!ClosedMonths::isClosed(*DataModule6, date.year(), date.month())) {
        messageBox(QString("Месяц «%1» не закрыт.").arg(month), "Открытие месяца", MsgIcon::Information,
                   MsgButtons::Ok);
        return;
    }
    const QString question =
        QString("Открыть закрытый месяц «%1»? Его записи снова можно будет изменять; открытие записывается в "
                "историю изменений.")
            .arg(month);
    if (messageBox(question, "Открытие месяца", MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    ClosedMonths::reopen(*DataModule6, date.year(), date.month());
    messageBox(QString("Месяц «%1» открыт.").arg(month), "Открытие месяца", MsgIcon::Information, MsgButtons::Ok);
}

void TForm1::ChangeHistoryClick()
{
    const QDate date = DateT->date();
    // The range is the whole month of the date box. For February in a leap year, 1 March minus one
    // day gives the 29th.
    ChangeHistory->DTPicker1->setDate(QDate(date.year(), date.month(), 1));
    ChangeHistory->DTPicker2->setDate(QDate(date.year(), date.month(), 1).addMonths(1).addDays(-1));
    ChangeHistory->Restoring->May = HistoryRestore::mayBringBack(AccessRole);
    showModal(ChangeHistory);
    ChangeHistory->Changes.close();
}

void TForm1::MonthOverviewClick()
{
    // The right is checked again at the click, not only when the menu is enabled.
    if (!mayOpenMonthOverview(AccessRole))
        return;
    const QDate date = DateT->date();
    MonthOverviewWindow->showMonth(date.year(), date.month());
    showModal(MonthOverviewWindow);
}

void TForm1::addWorkingAids()
{
    // The cast relies on the QVBoxLayout that buildWindow set on this window.
    auto *column = static_cast<QVBoxLayout *>(layout());
    TotalsLabel = new QLabel;
    TotalsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The totals line sits right under the grid.
    column->insertWidget(column->indexOf(DBGrid2) + 1, TotalsLabel);

    // Tab moves on to the buttons instead of from cell to cell; the keys of the buttons work in the grid.
    DBGrid2->setTabKeyNavigation(false);
    // The filter lets gridKey handle the grid's Insert, Enter, F2, Delete and Space.
    DBGrid2->installEventFilter(this);
    Button1->setToolTip("Добавить запись (Insert)");
    Button2->setToolTip("Изменить запись (Enter, F2)");
    Button3->setToolTip("Удалить запись (Delete)");
    Button8->setToolTip("Перечитать журнал (F5)");
    StatusBar1 = newStatusLine();
    // The status line is added last, so it ends up below the buttons.
    column->addWidget(StatusBar1);

    QMenu *journalMenu = new QMenu("Журнал", MainMenu1);
    // Inserted before the "Справочники" menu kept in N2.
    MainMenu1->insertMenu(N2, journalMenu);
    RepeatCrew = journalMenu->addAction("Повторить бригаду прошлого дня");
    RepeatCrew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    RepeatCrew->setToolTip("Записи предыдущего рабочего дня смены по одной в окне записи (Ctrl+R)");
    // The command adds entries, so it is there for whoever may add them.
    connect(journalMenu, &QMenu::aboutToShow, this, [this] { RepeatCrew->setEnabled(Button1->isEnabled()); });
    connect(RepeatCrew, &QAction::triggered, this, [this] { guarded([this] { RepeatCrewClick(); }); });

    for (int n = 1; n <= 4; ++n) {
        // Only the shown shift's list counts: a date switch reopens all four.
        connect(&DataModule6->shiftQuery(n), &Dataset::rowsReset, this, [this, n] {
            if (&DataModule6->shiftQuery(n) == &currentShiftQuery())
                showTotals();
        });
        // Connected after RadioButtonClick, so the totals are computed for the new CurSmena.
        connect(shiftButton(n), &QRadioButton::clicked, this, [this] { showTotals(); });
    }
    // Only change notices for "smena" on the shown list's date trigger a re-read.
    JournalChanges = new ChangeWatch(
        DataModule6->Changes,
        [this](const ChangeNotice &n) { return n.concernsDate("smena", currentShiftQuery().params().get("data").toDate()); },
        this);
    connect(JournalChanges, &ChangeWatch::due, this, [this] { guarded([this] { keepUpWithOthers(); }); });
    showTotals();
}

void TForm1::showTotals()
{
    TotalsLabel->setText(ShiftTotals::of(currentShiftQuery()).text());
}

bool TForm1::mayAccept() const
{
    // Every role but Foreman may accept entries.
    return AccessRole != Role::Foreman;
}

void TForm1::describeKeys()
{
    // Only the keys of the role's buttons and rights.
    QStringList keys;
    if (Button1->isEnabled())
        keys << "Insert — добавить запись";
    if (Button2->isEnabled())
        keys << "Enter или F2 — изменить запись";
    if (Button3->isEnabled())
        keys << "Delete — удалить запись";
    if (mayAccept())
        keys << "Пробел или двойной щелчок — отметить приёмку записи или снять её";
    // F5 is always listed; keyPressEvent still checks Button8.
    keys << "F5 — перечитать журнал";
    DBGrid2->setToolTip(keys.join("\n"));
}

void TForm1::noteRefused(const QString &action, const QString &key)
{
    // The note stays for NoteShownFor milliseconds.
    StatusBar1->showMessage(QString("%1 вашей роли не разрешено (%2).").arg(action, key), NoteShownFor);
}

bool TForm1::gridKey(const QKeyEvent &key)
{
    // pressRecordKey presses the matching button, or calls back with the refused button. Keys that
    // are not Insert, Delete or F2 are reported as Enter.
    if (pressRecordKey(key, Button1, Button2, Button3, [this, &key](const QPushButton *button) {
            const QString name = key.key() == Qt::Key_Insert   ? "Insert"
                                 : key.key() == Qt::Key_Delete ? "Delete"
                                 : key.key() == Qt::Key_F2     ? "F2"
                                                               : "Enter";
            const QString action = button == Button1   ? "Добавлять записи"
                                   : button == Button2 ? "Изменять записи"
                                                       : "Удалять записи";
            noteRefused(action, name);
        }))
        return true;
    // Space accepts, as a double click does.
    if (key.key() == Qt::Key_Space && !(key.modifiers() & ~Qt::KeypadModifier)) {
        if (mayAccept())
            guarded([this] { DBGrid2DblClick(); });
        else
            noteRefused("Отмечать приёмку", "Пробел");
        return true;
    }
    return false;
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    // F5 is consumed even when Button8 is disabled.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        if (Button8->isEnabled())
            Button8->click();
        return;
    }
    // Esc, pressed once too often after closing a window, must not end the program unasked; Enter keeps it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The default answer is No, so a stray Enter on this message keeps the program open.
        if (messageBox("Выйти из программы?", "Выход", MsgIcon::Question, MsgButtons::YesNoDefaultNo) == MsgAnswer::Yes)
            Button4Click();
        return;
    }
    Form::keyPressEvent(event);
}

void TForm1::keepUpWithOthers()
{
    // An editor or list opened over the journal is left alone; the journal re-reads when it is active again.
    // Nor is a journal not shown yet: before the login its lists are not the start-up login's to read.
    if (!isVisible() || !isTopScreen(this))
        return;
    // Lists reopen with their own date, and the selected row is kept by id.
    keepingPlace(*DBGrid2, "id", [] {
        for (int n = 1; n <= 4; ++n)
            DataModule6->shiftQuery(n).reopen();
    });
}

void TForm1::RepeatCrewClick()
{
    if (!Button1->isEnabled())
        return;
    // Date, shift and weekend are taken once, so every entry of the walk uses the same values.
    const QDate date = DateT->date();
    const int smena = CurSmena;
    const bool weekend = CBox1->isChecked();
    const QDate day = CrewWalk::previousWorkingDay(*DataModule6, date, smena);
    // An invalid date means the shift has no earlier entries.
    if (!day.isValid()) {
        messageBox("До " + date.toString("dd.MM.yyyy") + " в этой смене нет записей.", "Повтор бригады",
                   MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    const QList<CrewWalk::Member> crew = CrewWalk::crewOf(*DataModule6, day, smena);
    // Operations as the picker offers them: priced by their norms today, with the date's factors.
    Dataset operations(DataModule6->ADO_DB, DataModule6->Oper.sql());
    operations.open();
    for (int i = 0; i < crew.size(); ++i) {
        std::optional<OperationChoice> operation;
        // An operation no longer in the list leaves the prefill without one.
        if (operations.locate("id", crew[i].oper))
            operation = operationChoice(*DataModule6, operations, weekend, smena);
        // A fresh context for each entry, so each accepted entry reopens the list at its own id.
        Form11->Context = editorContext();
        Form11->prefillRepeated(crew[i], operation, date,
                                QString("Повтор бригады за %1: %2 из %3")
                                    .arg(day.toString("dd.MM.yyyy"))
                                    .arg(i + 1)
                                    .arg(crew.size()));
        // Accepted entries and the last member go on without asking. With three members,
        // cancelling the second asks whether to continue; cancelling the third just ends the walk.
        if (showModal(Form11) == QDialog::Accepted || i + 1 == crew.size())
            continue;
        if (messageBox("Запись пропущена. Перейти к следующей?\n(Esc — закончить повтор)", "Повтор бригады",
                       MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
            break;
    }
}

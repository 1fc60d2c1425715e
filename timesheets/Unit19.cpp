/*
 * Builds the time timesheet window: three tabs, one grid per shift, each bound to the data
 * module's query for that shift, with buttons to rebuild, export, print and reload, and two lists
 * for month and year. Picking in either list runs ComboBox1Change, which refills dayKinds_ and
 * reopens all three queries; each grid's cell styler reads dayKinds_, so cells match the shown
 * month only after that call. Change notices from other workstations gather in a ChangeWatch, and
 * when they fall due only the stale rows of open queries are reread. Every handler that reopens
 * the queries first takes the pending notices, since the fresh read already contains what they
 * name.
 */
#include "Unit19.h"

#include "ChangeFeed.h"
#include "Clock.h"
#include "DayColumns.h"
#include "DbGrid.h"
#include "LiveReread.h"
#include "Messages.h"
#include "ReportPrint.h"
#include "TimesheetRereads.h"
#include "Unit15.h"
#include "Unit6.h"

#include <QApplication>
#include <algorithm>
#include <QComboBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace platform;
using namespace timesheets;

// Points at the live window while it exists; the destructor clears it only if it still points at
// this one.
TForm19 *Form19 = nullptr;

namespace {

// The year list starts here and reaches at least this year (and today's year).
constexpr int FirstYear = 2007;
constexpr int LastListedYear = 2025;

DbGrid *shiftTimesheetGrid()
{
    DbGrid *grid = timesheetGrid({{.field = "summ",
                                   .title = "Итого",
                                   .width = 47,
                                   .alignment = Qt::AlignCenter,
                                   .background = TotalsBackground,
                                   .bold = true}});
    grid->setPreferredHeight(360);
    return grid;
}

} // namespace

TForm19::TForm19(QWidget *parent)
    : Form(parent)
{
    Form19 = this;
    setWindowTitle("Табель по времени");

    DBGrid1 = shiftTimesheetGrid();
    DBGrid2 = shiftTimesheetGrid();
    DBGrid3 = shiftTimesheetGrid();
    for (int smena = 1; smena <= 3; ++smena) {
        DbGrid *grid = shiftGrid(smena);
        grid->setDataset(&DataModule6->timesheetQuery(smena));
        // Only fields named d1 to d31 are styled. "fio", "summ", a bare "d" or "d40" fail the
        // parse or the range check and get an empty style, and index 0 of dayKinds_ is never read.
        grid->setCellStyler([this](const Dataset &q, int row, const QString &field) {
            bool isDay = false;
            const int day = field.startsWith('d') ? field.mid(1).toInt(&isDay) : 0;
            if (!isDay || day < 1 || day > 31)
                return CellStyle{};
            return DBGrid1DrawColumnCell(q.valueAt(row, field), dayKinds_[day]);
        });
    }

    Button1 = new QPushButton("Перестроить");
    Button2 = new QPushButton("Excel");
    PB = new QProgressBar;
    // A range of 1 to 1 at value 1 is a full bar; it stays hidden until a rebuild gives it a real
    // range.
    PB->setRange(1, 1);
    PB->setValue(1);
    PB->hide();
    TabSheet1 = new QWidget;
    auto *first = new QVBoxLayout(TabSheet1);
    first->addWidget(DBGrid1, 1);
    auto *tools = new QHBoxLayout;
    tools->addWidget(Button1);
    tools->addWidget(PB, 1);
    tools->addStretch();
    tools->addWidget(Button2);
    first->addLayout(tools);
    TabSheet2 = new QWidget;
    (new QVBoxLayout(TabSheet2))->addWidget(DBGrid2);
    TabSheet3 = new QWidget;
    (new QVBoxLayout(TabSheet3))->addWidget(DBGrid3);
    PageControl1 = new QTabWidget;
    PageControl1->addTab(TabSheet1, "Смена №1");
    PageControl1->addTab(TabSheet2, "Смена №2");
    PageControl1->addTab(TabSheet3, "Смена №3");

    ComboBox1 = new QComboBox;
    ComboBox1->addItems(MonthNames);
    ComboBox1->setCurrentIndex(0);
    ComboBox2 = new QComboBox;
    // The list runs from FirstYear to LastListedYear, and on past it to the clock's year when that
    // is later: with a clock year of 2027 the last item is 2027.
    for (int year = FirstYear; year <= std::max(LastListedYear, Clock::today().year()); ++year)
        ComboBox2->addItem(QString::number(year));
    // With no year chosen, chosenYear reads the empty text as 0 until the opener calls selectYear
    // or the user picks one.
    ComboBox2->setCurrentIndex(-1);
    Button6 = new QPushButton("Печать");
    Button5 = new QPushButton("Обновить");
    Button4 = new QPushButton("Выход");
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(ComboBox1);
    bottom->addWidget(ComboBox2);
    bottom->addWidget(Button5);
    bottom->addWidget(Button6);
    bottom->addStretch();
    bottom->addWidget(Button4);
    for (QPushButton *b : {Button1, Button2, Button4, Button5, Button6})
        b->setAutoDefault(false);

    StatusBar1 = newStatusLine();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(bottom);
    layout->addWidget(StatusBar1);

    // The lists change the month only when the user picks in them, not when the opener sets them.
    for (QComboBox *box : {ComboBox1, ComboBox2})
        connect(box, &QComboBox::activated, this, [this] { guarded([this] { ComboBox1Change(); }); });
    onClick(Button1, [this] { Button1Click(); });
    onClick(Button2, [this] { Button2Click(); });
    onClick(Button5, [this] { Button5Click(); });
    onClick(Button6, [this] { Button6Click(); });
    onClick(Button4, [this] { reject(); });

    // Rows other workstations write into the shown month show while the screen is open: the rows of the
    // workers the notices name, or every row when a notice names none.
    changes_ = new ChangeWatch(
        DataModule6->Changes,
        [this](const ChangeNotice &n) {
            // A notice counts as soon as it makes any row of any of the three shifts stale for the
            // shown month.
            const auto stale = staleRows({n});
            return std::any_of(stale.begin(), stale.end(), [](const StaleRows &rows) { return !rows.none(); });
        },
        this);
    connect(changes_, &ChangeWatch::due, this, [this] {
        // Nothing is taken from the watch while the window is hidden or another screen is on top.
        if (!isVisible() || !isTopScreen(this))
            return;
        guarded([this] {
            const auto stale = staleRows(changes_->takeNotices());
            for (int smena = 1; smena <= 3; ++smena) {
                Dataset &q = DataModule6->timesheetQuery(smena);
                const StaleRows &rows = stale[smena - 1];
                // A shift is skipped when its query is closed or when the notices leave its rows
                // untouched.
                if (q.isOpen() && !rows.none())
                    keepingPlace(*shiftGrid(smena), "w_id", [&q, &rows] { rereadStale(q, "w_id", rows); });
            }
        });
    });
}

std::array<StaleRows, 3> TForm19::staleRows(const QList<ChangeNotice> &notices) const
{
    // Staleness is judged against the month and year the lists show now; the callback counts a
    // named worker only if that shift's open query holds them.
    return staleShiftRows(notices, chosenYear(), chosenMonth(), [](int smena, int worker) {
        const Dataset &q = DataModule6->timesheetQuery(smena);
        return q.isOpen() && shownWorker(q, "w_id", worker);
    });
}

TForm19::~TForm19()
{
    if (Form19 == this)
        Form19 = nullptr;
}

DbGrid *TForm19::shiftGrid(int smena) const
{
    switch (smena) {
    case 2:
        return DBGrid2;
    case 3:
        return DBGrid3;
    default:
        return DBGrid1;
    }
}

int TForm19::chosenMonth() const
{
    // Month items are in calendar order, so index 0 is January.
    return ComboBox1->currentIndex() + 1;
}

int TForm19::chosenYear() const
{
    return ComboBox2->currentText().toInt();
}

void TForm19::selectYear(int year)
{
    const QString text = QString::number(year);
    int item = 0;
    // The list is kept ascending, and the scan stops at the first year not below the one wanted.
    // For 2005 in a list starting at 2007, it stops on "2007", finds no match and inserts "2005"
    // there; for 2010 it stops on "2010" and only selects it.
    while (item < ComboBox2->count() && ComboBox2->itemText(item).toInt() < year)
        ++item;
    if (item == ComboBox2->count() || ComboBox2->itemText(item) != text)
        ComboBox2->insertItem(item, text);
    ComboBox2->setCurrentIndex(item);
}

void TForm19::FormActivate()
{
    Button2->setText("Excel");
}

void TForm19::ComboBox1Change()
{
    const int month = chosenMonth();
    const int year = chosenYear();
    // What was announced before is in what is read now.
    changes_->takeNotices();
    // The styler reads dayKinds_, so it is refilled for the new month together with the queries.
    for (int day = 1; day <= 31; ++day)
        dayKinds_[day] = dayKind(year, month, day);
    for (int smena = 1; smena <= 3; ++smena) {
        Dataset &q = DataModule6->timesheetQuery(smena);
        // Each query is closed before its parameters change; date1 and date2 bound the month
        // half-open, from its first day up to, not including, the next month's first day.
        q.close();
        q.setParam("mnth", month);
        q.setParam("yea", year);
        q.setParam("date1", monthStart(year, month));
        q.setParam("date2", nextMonthStart(year, month));
        q.open();
        // false keeps days past the month's end visible, with silver titles and values in the
        // background colour.
        colourDayColumns(shiftGrid(smena), year, month, false);
    }
}

void TForm19::openShifts()
{
    // Pending notices are dropped first, because the reads that follow contain everything they
    // named.
    changes_->takeNotices();
    for (int smena = 1; smena <= 3; ++smena)
        DataModule6->timesheetQuery(smena).open();
}

void TForm19::Button5Click()
{
    DataModule6->closeTimesheetQueries();
    openShifts();
}

void TForm19::Button1Click()
{
    const int month = chosenMonth();
    const int year = chosenYear();
    // The queries are closed before the rebuild rewrites the rows they show.
    DataModule6->closeTimesheetQueries();
    StatusBar1->clearMessage();
    // Starts as a bar of one step; the progress callback then sets the real count, the month's
    // shifts plus one step for clearing the old rows.
    PB->setRange(0, 1);
    PB->setValue(0);
    PB->show();
    int written = 0;
    try {
        written = rebuildMonth(*DataModule6, month, year, [this](int done, int steps) {
            PB->setRange(0, steps);
            PB->setValue(done);
        });
    } catch (...) {
        // Nothing of the rebuild stays: show the month as it still is, and the rebuild's error, not a later one.
        PB->hide();
        // Reopening is wrapped so that any failure there is swallowed, and the rethrow carries the
        // rebuild's own exception.
        try {
            openShifts();
        } catch (...) {
        }
        throw;
    }
    openShifts();
    PB->hide();
    StatusBar1->showMessage(rebuildNote(year, month, written));
}

void TForm19::Button2Click()
{
    // The export lets the screen work meanwhile; a second export must not start inside it.
    Button2->setEnabled(false);
    // The guard re-enables the button on every way out of this method, including an exception from
    // the export.
    const auto enable = qScopeGuard([this] { Button2->setEnabled(true); });
    exportMonthSummary(*DataModule6, chosenMonth(), chosenYear(), ComboBox1->currentText() + " " + ComboBox2->currentText(),
                       [this](int written, int rows) {
                           Button2->setText(QString("Excel (%1 из %2)").arg(written).arg(rows));
                           // processEvents keeps the window painting and answering between rows,
                           // which is why the button stays disabled meanwhile.
                           QApplication::processEvents();
                       });
}

void TForm19::Button6Click()
{
    // The report for the chosen month and year is prepared by Form15; this window only opens its
    // preview.
    previewReport(Form15->prepareMonth(chosenMonth(), chosenYear()));
}

CellStyle TForm19::DBGrid1DrawColumnCell(const QVariant &hours, DayKind column)
{
    const int value = hours.toInt();
    CellStyle style;
    if (value == 0) {
        if (column != DayKind::Weekend)
            style.foreground = clSilver;
        // Past the month's end, the background colour replaces the silver set just above and hides
        // the 0; on a weekend neither line sets a font, so red stays.
        if (column == DayKind::PastEnd)
            style.foreground = windowBackground();
    } else if (value == 8) {
        style.bold = true;
        if (column != DayKind::Weekend)
            style.foreground = windowText();
    } else if (value > 8) {
        style.bold = true;
        style.background = clMoneyGreen;
    }
    return style;
}

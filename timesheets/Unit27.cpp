#include "Unit27.h"

#include "ChangeFeed.h"
#include "DayColumns.h"
#include "DbGrid.h"
#include "Messages.h"
#include "DbLookupCombo.h"
#include "LiveReread.h"
#include "TimesheetQueries.h"
#include "TimesheetRereads.h"
#include "Unit6.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform;
using namespace timesheets;

TForm27 *Form27 = nullptr;

namespace sql {

const char *const q_year = "select distinct ht.year from accounts_dep.h_tabel ht order by year";

} // namespace sql

namespace {

GridColumn totalColumn(const QString &field, const QString &title, int width, Qt::Alignment alignment)
{
    return {.field = field,
            .title = title,
            .width = width,
            .alignment = alignment,
            .background = TotalsBackground,
            .bold = true};
}

GridColumn moneyColumn(const QString &field, const QString &title, int width)
{
    GridColumn column = totalColumn(field, title, width, Qt::AlignRight | Qt::AlignVCenter);
    column.format = [](const QVariant &v) { return v.isNull() ? QString() : QLocale().toString(v.toDouble(), 'f', 2); };
    return column;
}

} // namespace

TForm27::TForm27(QWidget *parent)
    : Form(parent),
      H_Tabel0(DataModule6->ADO_DB, sql::monthTimesheet(sql::MonthKind::PieceWork)),
      H_Tabel7777(DataModule6->ADO_DB, sql::monthTimesheet(sql::MonthKind::MaintenanceWorks)),
      H_Tabel7778(DataModule6->ADO_DB, sql::monthTimesheet(sql::MonthKind::AverageRateWorks)),
      q_year(DataModule6->ADO_DB, sql::q_year)
{
    Form27 = this;
    // Without minimize and maximize, in the middle of the desktop; its border may be dragged.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(QApplication::windowIcon());

    // Money to the right with its kopecks, as numbers stand in a column; the hours centred.
    DBGrid = timesheetGrid({moneyColumn("f_price", "Итого (р.)", 94),
                            totalColumn("i_time", "Итого (ч.)", 66, Qt::AlignCenter),
                            moneyColumn("average_price", "Цена часа (р.)", 108)});
    DBGrid->setPreferredHeight(420);

    ComboBox1 = new QComboBox;
    ComboBox1->addItems(MonthNames);
    cb_year = new DbLookupCombo;
    cb_year->setSource(&q_year, "year", "year");
    Button8 = new QPushButton("Выход");
    Button8->setAutoDefault(false);
    Panel5 = new QWidget;
    Panel5->setFixedHeight(35);
    auto *panel = new QHBoxLayout(Panel5);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(ComboBox1);
    panel->addWidget(cb_year);
    panel->addStretch();
    panel->addWidget(Button8);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid, 1);
    layout->addWidget(Panel5);

    // Both lists reload when the user picks in them (the year list when it closes on a year).
    for (QComboBox *box : {ComboBox1, static_cast<QComboBox *>(cb_year)})
        connect(box, &QComboBox::activated, this, [this] { guarded([this] { ComboBox1Change(); }); });
    onClick(Button8, [this] { Button8Click(); });

    // Rows other workstations write into the shown month show while the screen is open: the rows of the
    // workers the notices name, or every row when a notice names none.
    changes_ = new ChangeWatch(
        DataModule6->Changes, [this](const ChangeNotice &n) { return !staleRows({n}).none(); }, this);
    connect(changes_, &ChangeWatch::due, this, [this] {
        if (!isVisible() || !isTopScreen(this) || !TabelQuery || !TabelQuery->isOpen())
            return;
        guarded([this] {
            const StaleRows stale = staleRows(changes_->takeNotices());
            if (!stale.none())
                keepingPlace(*DBGrid, "id", [this, &stale] { rereadStale(*TabelQuery, "id", stale); });
        });
    });
}

StaleRows TForm27::staleRows(const QList<ChangeNotice> &notices) const
{
    const int kind = TabelQuery == &H_Tabel7777 ? 7777 : TabelQuery == &H_Tabel7778 ? 7778 : 0;
    return staleKindRows(notices, cb_year->heldKey().toInt(), ComboBox1->currentIndex() + 1, kind);
}

TForm27::~TForm27()
{
    if (Form27 == this)
        Form27 = nullptr;
}

void TForm27::FormActivate()
{
    DBGrid->setDataset(TabelQuery);
}

void TForm27::ComboBox1Change()
{
    if (!TabelQuery)
        return;
    // What was announced before is in what is read now.
    changes_->takeNotices();
    TabelQuery->close();
    const int month = ComboBox1->currentIndex() + 1;
    const int year = cb_year->heldKey().toInt();
    TabelQuery->setParam("i_month", month);
    TabelQuery->setParam("i_year", year);
    for (const char *first : {"d_date2", "d_date4", "d_date6"})
        TabelQuery->setParam(first, monthStart(year, month));
    for (const char *next : {"d_date1", "d_date3", "d_date5"})
        TabelQuery->setParam(next, nextMonthStart(year, month));
    TabelQuery->open();
    colourDayColumns(DBGrid, year, month, true);
}

void TForm27::Button8Click()
{
    reject();
}

#include "Unit27.h"

#include "ChangeFeed.h"
#include "DayColumns.h"
#include "DbGrid.h"
#include "Messages.h"
#include "DbLookupCombo.h"
#include "LiveReread.h"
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

// The piece-work, maintenance and average-rate timesheets: per worker the day cells summed (empty days as
// 0), the month's hours, pay and hour price.
const char *const H_Tabel0 = R"(select p.s_caption fio, p.id,h.i_type,
(select sum(s.time) from accounts_dep.smena s where s.data<:d_date1 and s.data>=:d_date2 and s.w_id=p.id) i_time,
(select sum((s.kol_vo-s.brak)*s.cena)::numeric(15,2)from accounts_dep.smena s where s.data<:d_date3 and s.data>=:d_date4 and s.w_id=p.id) f_price,
(select case when coalesce(sum(s.time),0)::numeric(15,2)=0 then 0 else coalesce(sum((s.kol_vo-s.brak)*s.cena)/sum(time),0)::numeric(15,2) end from accounts_dep.smena s where s.data<:d_date5 and s.data>=:d_date6 and s.w_id=p.id) average_price,
sum(coalesce(h.d1,0)) d1,sum(coalesce(h.d2,0)) d2,sum(coalesce(h.d3,0)) d3,sum(coalesce(h.d4,0)) d4,sum(coalesce(h.d5,0)) d5,
sum(coalesce(h.d6,0)) d6,sum(coalesce(h.d7,0)) d7,sum(coalesce(h.d8,0)) d8,sum(coalesce(h.d9,0)) d9,sum(coalesce(h.d10,0)) d10,
sum(coalesce(h.d11,0)) d11,sum(coalesce(h.d12,0)) d12,sum(coalesce(h.d13,0)) d13,sum(coalesce(h.d14,0)) d14,sum(coalesce(h.d15,0)) d15,
sum(coalesce(h.d16,0)) d16,sum(coalesce(h.d17,0)) d17,sum(coalesce(h.d18,0)) d18,sum(coalesce(h.d19,0)) d19,sum(coalesce(h.d20,0)) d20,
sum(coalesce(h.d21,0)) d21,sum(coalesce(h.d22,0)) d22,sum(coalesce(h.d23,0)) d23,sum(coalesce(h.d24,0)) d24,sum(coalesce(h.d25,0)) d25,
sum(coalesce(h.d26,0)) d26,sum(coalesce(h.d27,0)) d27,sum(coalesce(h.d28,0)) d28,sum(coalesce(h.d29,0)) d29,sum(coalesce(h.d30,0)) d30,sum(coalesce(h.d31,0)) d31
from  cmn_contractor.person p, accounts_dep.h_tabel h
where h.year=:i_year and h.month=:i_month and h.w_id=p.id and i_type=0
group by p.id, p.s_caption, h.i_type
order by fio)";

const char *const H_Tabel7777 = R"(select p.s_caption fio, p.id,h.i_type,
(select sum(f.cnt) from accounts_dep.fatigue f where f.d_date<:d_date1 and f.d_date>=:d_date2 and f.id_p=p.id and f.id_o=7777) i_time,
(select sum(f.cnt*f.price)::numeric(15,2) from accounts_dep.fatigue f where f.d_date<:d_date3 and f.d_date>=:d_date4 and f.id_p=p.id and f.id_o=7777) f_price,
(select case when coalesce(sum(f.cnt),0)::numeric(15,2)=0 then 0 else coalesce(sum((f.cnt*f.price))/sum(f.cnt),0)::numeric(15,2) end 
from accounts_dep.fatigue f where f.d_date<:d_date5 and f.d_date>=:d_date6 and f.id_p=p.id and f.id_o=7777) average_price,
sum(coalesce(h.d1,0)) d1,sum(coalesce(h.d2,0)) d2,sum(coalesce(h.d3,0)) d3,sum(coalesce(h.d4,0)) d4,sum(coalesce(h.d5,0)) d5,
sum(coalesce(h.d6,0)) d6,sum(coalesce(h.d7,0)) d7,sum(coalesce(h.d8,0)) d8,sum(coalesce(h.d9,0)) d9,sum(coalesce(h.d10,0)) d10,
sum(coalesce(h.d11,0)) d11,sum(coalesce(h.d12,0)) d12,sum(coalesce(h.d13,0)) d13,sum(coalesce(h.d14,0)) d14,sum(coalesce(h.d15,0)) d15,
sum(coalesce(h.d16,0)) d16,sum(coalesce(h.d17,0)) d17,sum(coalesce(h.d18,0)) d18,sum(coalesce(h.d19,0)) d19,sum(coalesce(h.d20,0)) d20,
sum(coalesce(h.d21,0)) d21,sum(coalesce(h.d22,0)) d22,sum(coalesce(h.d23,0)) d23,sum(coalesce(h.d24,0)) d24,sum(coalesce(h.d25,0)) d25,
sum(coalesce(h.d26,0)) d26,sum(coalesce(h.d27,0)) d27,sum(coalesce(h.d28,0)) d28,sum(coalesce(h.d29,0)) d29,sum(coalesce(h.d30,0)) d30,sum(coalesce(h.d31,0)) d31
from  cmn_contractor.person p, accounts_dep.h_tabel h
where h.year=:i_year and h.month=:i_month and h.w_id=p.id and (i_type=7777)
group by p.id, p.s_caption, h.i_type
order by fio)";

const char *const H_Tabel7778 = R"(select p.s_caption fio, p.id,h.i_type,
(select sum(f.cnt) from accounts_dep.fatigue f where f.d_date<:d_date1 and f.d_date>=:d_date2 and f.id_p=p.id and f.id_o=7778) i_time,
(select sum(f.cnt*f.price)::numeric(15,2) from accounts_dep.fatigue f where f.d_date<:d_date3 and f.d_date>=:d_date4 and f.id_p=p.id and f.id_o=7778) f_price,
(select case when coalesce(sum(f.cnt),0)::numeric(15,2)=0 then 0 else coalesce(sum((f.cnt*f.price))/sum(f.cnt),0)::numeric(15,2) end 
from accounts_dep.fatigue f where f.d_date<:d_date5 and f.d_date>=:d_date6 and f.id_p=p.id and f.id_o=7778) average_price,
sum(coalesce(h.d1,0)) d1,sum(coalesce(h.d2,0)) d2,sum(coalesce(h.d3,0)) d3,sum(coalesce(h.d4,0)) d4,sum(coalesce(h.d5,0)) d5,
sum(coalesce(h.d6,0)) d6,sum(coalesce(h.d7,0)) d7,sum(coalesce(h.d8,0)) d8,sum(coalesce(h.d9,0)) d9,sum(coalesce(h.d10,0)) d10,
sum(coalesce(h.d11,0)) d11,sum(coalesce(h.d12,0)) d12,sum(coalesce(h.d13,0)) d13,sum(coalesce(h.d14,0)) d14,sum(coalesce(h.d15,0)) d15,
sum(coalesce(h.d16,0)) d16,sum(coalesce(h.d17,0)) d17,sum(coalesce(h.d18,0)) d18,sum(coalesce(h.d19,0)) d19,sum(coalesce(h.d20,0)) d20,
sum(coalesce(h.d21,0)) d21,sum(coalesce(h.d22,0)) d22,sum(coalesce(h.d23,0)) d23,sum(coalesce(h.d24,0)) d24,sum(coalesce(h.d25,0)) d25,
sum(coalesce(h.d26,0)) d26,sum(coalesce(h.d27,0)) d27,sum(coalesce(h.d28,0)) d28,sum(coalesce(h.d29,0)) d29,sum(coalesce(h.d30,0)) d30,sum(coalesce(h.d31,0)) d31
from  cmn_contractor.person p, accounts_dep.h_tabel h
where h.year=:i_year and h.month=:i_month and h.w_id=p.id and i_type=7778
group by p.id, p.s_caption, h.i_type
order by fio)";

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
      H_Tabel0(DataModule6->ADO_DB, sql::H_Tabel0),
      H_Tabel7777(DataModule6->ADO_DB, sql::H_Tabel7777),
      H_Tabel7778(DataModule6->ADO_DB, sql::H_Tabel7778),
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

    // Rows other workstations write into the shown month show while the screen is open.
    auto *changes = new ChangeWatch(
        DataModule6->Changes,
        [this](const ChangeNotice &n) { return n.concernsMonth(cb_year->heldKey().toInt(), ComboBox1->currentIndex() + 1); },
        this);
    connect(changes, &ChangeWatch::due, this, [this] {
        if (!isVisible() || !isTopScreen(this) || !TabelQuery || !TabelQuery->isOpen())
            return;
        guarded([this] { keepingPlace(*DBGrid, "id", [this] { TabelQuery->reopen(); }); });
    });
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

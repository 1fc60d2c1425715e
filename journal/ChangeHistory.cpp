/*
 * Shows the change history from accounts_dep.history, one page at a time and newest first,
 * filtered by period, table, role and workstation. Button1Click builds the filtered row query
 * once, opens the first page and stores in nextPageSql_ the same query plus a keyset condition.
 * Button3Click, called by the button or by scrolling to the bottom, runs that stored statement
 * from the last row shown and appends the result. pageRead enables further paging only after a
 * full page. FormActivate refills the workstation list and reloads the data, and
 * HistoryRestore::Buttons acts on the selected row.
 */
#include "ChangeHistory.h"

#include "AccessRoles.h"
#include "DatePicker.h"
#include "DbGrid.h"
#include "HistoryCaptions.h"
#include "HistoryRestore.h"
#include "Messages.h"
#include "Unit6.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace platform;

// Set by the constructor and cleared by the destructor only while it still points to that window.
TChangeHistory *ChangeHistory = nullptr;

namespace {

// One page of the changes of the period (from :first, before :next), newest first: the page's query (PagedRows)
// chooses the rows, and only they get their texts. "changes" holds the record for HistoryCaptions::changes:
// the row before and after, and the names of the workers, products, operations, kinds and nomenclature groups
// its ids refer to, as "column=id": name. at_us is the time of the change in microseconds, which the next
// page starts before.
const char *const PeriodChanges = R"(select h.id, to_char(h.changed_at, 'DD.MM.YYYY HH24:MI:SS') as changed, h.workstation, h.role, h.table_name, h.row_id, h.action,
  json_build_object('table', h.table_name, 'action', h.action, 'old', h.old_values, 'new', h.new_values, 'names',
    (select json_object_agg(x.k || '=' || x.v, x.name) from (
       select distinct kv.key as k, kv.value as v,
         case when kv.key in ('w_id', 'id_p') then (select p.fio from accounts_dep.person p where p.id = kv.value::bigint)
              when kv.key = 'i_id' then (select i.marka from accounts_dep.izdel i where i.id = kv.value::bigint)
              when kv.key = 'o_id' then (select concat_ws('; ', i.marka, vo.vid) from accounts_dep.oper o
                                         left join accounts_dep.izdel i on i.id = o.i_id
                                         left join accounts_dep.vid_oper vo on vo.id = o.vid where o.id = kv.value::bigint)
              when kv.key = 'id_o' or (kv.key = 'vid' and h.table_name = 'oper')
                then (select vo.vid from accounts_dep.vid_oper vo where vo.id = kv.value::bigint)
              when kv.key = 'id_nom' then (select it.s_caption from cmn_classifier.item it where it.id = kv.value::bigint)
         end as name
       from (select * from json_each_text(h.old_values) union select * from json_each_text(h.new_values)) kv
       where kv.key in ('w_id', 'id_p', 'i_id', 'o_id', 'id_o', 'vid', 'id_nom') and kv.value ~ '^[0-9]{1,18}$') x
     where x.name is not null)) as changes,
  (extract(epoch from h.changed_at) * 1000000)::bigint as at_us
from (%1) h
order by h.changed_at desc, h.id desc)";

// The rows of a page: the filters add their conditions; a page after the first starts before the last row
// shown (:after_us, :after_id).
const char *const PagedRows = "select * from accounts_dep.history h where h.changed_at >= :first and h.changed_at < :next";
// at_us is microseconds since the Unix epoch, and adding that many microseconds to timestamptz
// 'epoch' recreates the exact time. The row comparison matches the order by changed_at desc, id
// desc, so rows that share a time are split by id and none is skipped or repeated.
const char *const AfterLastShown =
    " and (h.changed_at, h.id) < (timestamptz 'epoch' + cast(:after_us as bigint) * interval '1 microsecond', "
    "cast(:after_id as bigint))";

// The names of the workstations in the history, each found by one step along its index: the list costs as
// many steps as there are names, whatever the history's size.
const char *const HistoryWorkstations = R"(with recursive names as (
  (select h.workstation from accounts_dep.history h where h.workstation is not null order by h.workstation limit 1)
  union all
  select (select h.workstation from accounts_dep.history h where h.workstation > n.workstation
          order by h.workstation limit 1)
  from names n where n.workstation is not null)
select workstation from names where workstation is not null)";

// The last item of the role list: sessions that did not say their role.
const char *const RoleNotSaid = "-";

} // namespace

TChangeHistory::TChangeHistory(QWidget *parent)
    : Form(parent), Changes(DataModule6->ADO_DB), Workstations(DataModule6->ADO_DB, HistoryWorkstations)
{
    ChangeHistory = this;
    setWindowTitle("История изменений");
    DTPicker1 = newDatePicker();
    DTPicker2 = newDatePicker();
    ComboBox1 = new QComboBox;
    ComboBox1->addItem("Все таблицы", QString());
    for (const auto &[name, caption] : HistoryCaptions::tables())
        ComboBox1->addItem(caption, name);
    ComboBox2 = new QComboBox;
    ComboBox2->addItem("Все роли", QString());
    for (const auto &[name, caption] : sessionRoleCaptions())
        ComboBox2->addItem(caption, name);
    // The empty data value means no filter. The final "-" item makes Button1Click test for a
    // missing role instead of matching a role name.
    ComboBox2->addItem(roleCaption({}), QString(RoleNotSaid));
    ComboBox3 = new QComboBox;
    ComboBox3->setMinimumWidth(140);
    Button1 = new QPushButton("Показать");
    Button2 = new QPushButton("Закрыть");
    Button2->setAutoDefault(false);
    Button3 = new QPushButton("Показать ещё");
    Button3->setAutoDefault(false);
    Label1 = new QLabel;

    DBGrid1 = new DbGrid;
    DBGrid1->setColumns({
        {"id", "№", 60},
        {"changed", "Когда", 130},
        {"workstation", "Рабочее место", 110},
        {"role", "Роль", 110, Qt::AlignLeft | Qt::AlignVCenter, true, HistoryCaptions::role},
        {"table_name", "Таблица", 120, Qt::AlignLeft | Qt::AlignVCenter, true, HistoryCaptions::table},
        {"row_id", "Запись", 60},
        {"action", "Что сделано", 90, Qt::AlignLeft | Qt::AlignVCenter, true, HistoryCaptions::action},
        {"changes", "Значения", 300, Qt::AlignLeft | Qt::AlignVCenter, true, HistoryCaptions::changes},
    });
    DBGrid1->setDataset(&Changes);
    // The values take what room the window has.
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setPreferredSize({1100, 420});

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel("с"));
    filters->addWidget(DTPicker1);
    filters->addWidget(new QLabel("по"));
    filters->addWidget(DTPicker2);
    filters->addSpacing(12);
    filters->addWidget(ComboBox1);
    filters->addWidget(ComboBox2);
    filters->addWidget(ComboBox3);
    filters->addWidget(Button1);
    filters->addStretch();
    // The buttons receive lambdas that read the table and row id of the current record, plus
    // Button1Click as their way to reload the list.
    Restoring = new HistoryRestore::Buttons(
        *this, Changes, [this] { return Changes.text("table_name"); }, [this] { return Changes.toInt("row_id"); },
        [this] { Button1Click(); });
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Label1);
    bottom->addWidget(Button3);
    bottom->addSpacing(12);
    bottom->addWidget(Restoring->RestoreButton);
    bottom->addWidget(Restoring->ReturnButton);
    bottom->addStretch();
    bottom->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);

    onClick(Button1, [this] { Button1Click(); });
    onClick(Button2, [this] { close(); });
    onClick(Button3, [this] { Button3Click(); });
    // Scrolled to the end of what is shown: the next page follows.
    connect(DBGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // value > 0 keeps a list that needs no scrolling from paging by itself. The enabled check
        // stops loading once a short page has shown the end.
        if (value > 0 && value == DBGrid1->verticalScrollBar()->maximum() && Button3->isEnabled())
            guarded([this] { Button3Click(); });
    });
}

TChangeHistory::~TChangeHistory()
{
    if (ChangeHistory == this)
        ChangeHistory = nullptr;
}

void TChangeHistory::FormActivate()
{
    // The chosen workstation is kept across the refill. If it has vanished from the history,
    // findData gives -1 and the index falls back to "all workstations".
    const QString chosen = ComboBox3->currentData().toString();
    ComboBox3->clear();
    ComboBox3->addItem("Все рабочие места", QString());
    Workstations.close();
    Workstations.open();
    for (Workstations.first(); !Workstations.eof(); Workstations.next())
        ComboBox3->addItem(Workstations.text("workstation"), Workstations.text("workstation"));
    Workstations.close();
    ComboBox3->setCurrentIndex(std::max(0, ComboBox3->findData(chosen)));
    Button1Click();
}

void TChangeHistory::Button1Click()
{
    QString rows = PagedRows;
    Params p;
    p.set("first", DTPicker1->date());
    // The end date is exclusive after adding one day, so a period from the 1st to the 5th takes
    // changes before 00:00 on the 6th and includes the whole last day.
    p.set("next", DTPicker2->date().addDays(1));
    if (const QString table = ComboBox1->currentData().toString(); !table.isEmpty()) {
        rows += " and h.table_name = :table";
        p.set("table", table);
    }
    if (const QString role = ComboBox2->currentData().toString(); role == RoleNotSaid) {
        rows += " and h.role is null";
    } else if (!role.isEmpty()) {
        rows += " and h.role = :role";
        p.set("role", role);
    }
    if (const QString workstation = ComboBox3->currentData().toString(); !workstation.isEmpty()) {
        rows += " and h.workstation = :workstation";
        p.set("workstation", workstation);
    }
    // The limit sits inside the row query that PeriodChanges wraps, so texts and names are built
    // only for the page's rows.
    const QString page = QString(" order by h.changed_at desc, h.id desc limit %1").arg(PageRows);
    // The next-page statement still refers to :first, :next and the filter parameters, so
    // Button3Click relies on those set here staying in the dataset's parameters.
    nextPageSql_ = QString(PeriodChanges).arg(rows + AfterLastShown + page);
    Changes.close();
    Changes.setSql(QString(PeriodChanges).arg(rows + page));
    Changes.params() = p;
    Changes.open();
    pageRead(Changes.recordCount());
}

void TChangeHistory::Button3Click()
{
    if (!Changes.isOpen() || Changes.isEmpty())
        return;
    // The last row shown holds the oldest time and id so far, which the next page must start
    // below.
    const int last = Changes.recordCount() - 1;
    Changes.setSql(nextPageSql_);
    Changes.setParam("after_us", Changes.valueAt(last, "at_us"));
    Changes.setParam("after_id", Changes.valueAt(last, "id"));
    // readMore returns the number of rows this page added, while recordCount in pageRead counts
    // every row shown.
    pageRead(Changes.readMore());
}

void TChangeHistory::pageRead(int rows)
{
    // Only a page of exactly PageRows rows can have more behind it; a shorter page means the
    // period is exhausted, and the label then reports the full total.
    Button3->setEnabled(rows == PageRows);
    Label1->setText(rows == PageRows ? QString("Показано изменений: %1, самые новые").arg(Changes.recordCount())
                                     : QString("Изменений за период: %1").arg(Changes.recordCount()));
}


#include "ChangeHistory.h"

#include "AccessRoles.h"
#include "DatePicker.h"
#include "DbGrid.h"
#include "HistoryCaptions.h"
#include "HistoryRestore.h"
#include "Unit6.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform;

TChangeHistory *ChangeHistory = nullptr;

namespace {

// The changes of the period (from :first, before :next); the filters add their conditions. "changes" holds the
// record for HistoryCaptions::changes: the row before and after, and the names of the workers, products,
// operations, kinds and nomenclature groups its ids refer to, as "column=id": name.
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
     where x.name is not null)) as changes
from accounts_dep.history h
where h.changed_at >= :first and h.changed_at < :next)";

// The last item of the role list: sessions that did not say their role.
const char *const RoleNotSaid = "-";

} // namespace

TChangeHistory::TChangeHistory(QWidget *parent)
    : Form(parent), Changes(DataModule6->ADO_DB, PeriodChanges),
      Workstations(DataModule6->ADO_DB,
                   "select distinct workstation from accounts_dep.history where workstation is not null order by 1")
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
    ComboBox2->addItem(roleCaption({}), QString(RoleNotSaid));
    ComboBox3 = new QComboBox;
    ComboBox3->setMinimumWidth(140);
    Button1 = new QPushButton("Показать");
    Button2 = new QPushButton("Закрыть");
    Button2->setAutoDefault(false);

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
    Restoring = new HistoryRestore::Buttons(
        *this, Changes, [this] { return Changes.text("table_name"); }, [this] { return Changes.toInt("row_id"); },
        [this] { Button1Click(); });
    auto *bottom = new QHBoxLayout;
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
}

TChangeHistory::~TChangeHistory()
{
    if (ChangeHistory == this)
        ChangeHistory = nullptr;
}

void TChangeHistory::FormActivate()
{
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
    QString sql = PeriodChanges;
    Params p;
    p.set("first", DTPicker1->date());
    p.set("next", DTPicker2->date().addDays(1));
    if (const QString table = ComboBox1->currentData().toString(); !table.isEmpty()) {
        sql += " and h.table_name = :table";
        p.set("table", table);
    }
    if (const QString role = ComboBox2->currentData().toString(); role == RoleNotSaid) {
        sql += " and h.role is null";
    } else if (!role.isEmpty()) {
        sql += " and h.role = :role";
        p.set("role", role);
    }
    if (const QString workstation = ComboBox3->currentData().toString(); !workstation.isEmpty()) {
        sql += " and h.workstation = :workstation";
        p.set("workstation", workstation);
    }
    Changes.close();
    Changes.setSql(sql + " order by h.id desc");
    Changes.params() = p;
    Changes.open();
}


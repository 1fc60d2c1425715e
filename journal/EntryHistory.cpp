/*
 * Shows every recorded version of one journal entry, newest first, with the values that changed
 * marked. The Versions dataset runs EntryVersions with the id the opener sets; FormActivate
 * reopens it, and the grid's cell styler compares each row with the row below it. The restore
 * buttons get the table name "smena", the entry id read back from that same parameter, and
 * FormActivate as the way to reread after a successful restore.
 */
#include "EntryHistory.h"

#include "DbGrid.h"
#include "HistoryCaptions.h"
#include "HistoryRestore.h"
#include "Unit6.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform;

// Points at the most recently built form and is cleared by its destructor.
TEntryHistory *EntryHistory = nullptr;

namespace {

// Each recorded version of the entry with the names of what it refers to: each recorded action shows the
// entry as it left it (a deletion: as it was). An entry written before the history was kept has no recorded
// addition: its first recorded change also shows, as action "B", what it replaced.
const char *const EntryVersions = R"(with versions as (
  select h.id, 1 as k, to_char(h.changed_at, 'DD.MM.YYYY HH24:MI:SS') as changed, h.workstation, h.role, h.action,
    coalesce(h.new_values, h.old_values) as v
  from accounts_dep.history h
  where h.table_name = 'smena' and h.row_id = :id
  union all
  select h.id, 0, null, null, null, 'B', h.old_values
  from accounts_dep.history h
  where h.table_name = 'smena' and h.row_id = :id and h.action = 'U'
    and h.id = (select min(f.id) from accounts_dep.history f where f.table_name = 'smena' and f.row_id = :id))
select x.id, x.changed, x.workstation, x.role, x.action,
  r.w_id, p.fio, r.i_id, i.marka, r.o_id, vo.vid, r.data, r.smena, r.color, r.time, r.kol_vo, r.brak, r.cena, r.ok,
  (select to_char(b.changed_at, 'DD.MM.YYYY HH24:MI:SS') from accounts_dep.history b where b.id = r.restored_from) as restored_from_at
from versions x
cross join lateral json_populate_record(null::accounts_dep.smena, x.v) r
left join accounts_dep.person p on p.id = r.w_id
left join accounts_dep.izdel i on i.id = r.i_id
left join accounts_dep.oper o on o.id = r.o_id
left join accounts_dep.vid_oper vo on vo.id = o.vid
order by x.id desc, x.k desc)";

// Shown fields whose change is marked, with the stored field that decides it.
const QHash<QString, QString> ComparedBy{{"fio", "w_id"},   {"marka", "i_id"},   {"vid", "o_id"},  {"data", "data"},
                                         {"smena", "smena"}, {"color", "color"}, {"time", "time"}, {"kol_vo", "kol_vo"},
                                         {"brak", "brak"},   {"cena", "cena"},   {"ok", "ok"}};

const QColor Changed(0xFF, 0xF0, 0x80);
const QColor Gone(0x80, 0x80, 0x80);

} // namespace

TEntryHistory::TEntryHistory(QWidget *parent) : Form(parent), Versions(DataModule6->ADO_DB, EntryVersions)
{
    EntryHistory = this;
    setWindowTitle("История записи");
    Label1 = new QLabel;
    DBGrid1 = new DbGrid;
    DBGrid1->setColumns({
        {"changed", "Когда", 130},
        {"action", "Что сделано", 90, Qt::AlignLeft | Qt::AlignVCenter, true, HistoryCaptions::action},
        {"role", "Роль", 110, Qt::AlignLeft | Qt::AlignVCenter, true, HistoryCaptions::role},
        {"workstation", "Рабочее место", 110},
        {"fio", "Фамилия И.О.", 180},
        {"marka", "Марка изделия", 160},
        {"vid", "Операция", 120},
        {"data", "Дата", 80},
        {"smena", "Смена", 50},
        {"color", "Цвет", 45},
        {"time", "Часы", 45},
        {"kol_vo", "Кол-во", 55},
        {"brak", "Брак", 45},
        {"cena", "Цена", 60},
        {"ok", "OK", 40, Qt::AlignLeft | Qt::AlignVCenter, true, HistoryCaptions::accepted},
        {"restored_from_at", "Возвращена к версии от", 150},
    });
    // The styler is static and gets the dataset and row, so it needs no form instance.
    DBGrid1->setCellStyler(&TEntryHistory::DBGrid1DrawColumnCell);
    DBGrid1->setDataset(&Versions);
    DBGrid1->fitWidthToColumns();
    DBGrid1->setPreferredHeight(260);
    Button1 = new QPushButton("Закрыть");
    Button1->setAutoDefault(false);
    Restoring = new HistoryRestore::Buttons(
        *this, Versions, [] { return QString("smena"); }, [this] { return Versions.params().get("id").toInt(); },
        [this] { FormActivate(); });

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Restoring->RestoreButton);
    bottom->addWidget(Restoring->ReturnButton);
    bottom->addStretch();
    bottom->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);
    onClick(Button1, [this] { close(); });
}

TEntryHistory::~TEntryHistory()
{
    // Cleared only when it still points here, so closing an older form leaves a newer one
    // registered.
    if (EntryHistory == this)
        EntryHistory = nullptr;
}

void TEntryHistory::FormActivate()
{
    // Closing before opening makes it requery, which picks up a changed id or versions written
    // since.
    Versions.close();
    Versions.open();
    Label1->setText(Versions.isEmpty() ? "Изменений записи не найдено."
                                       : QString("Версии записи № %1, последняя сверху; изменённое выделено.")
                                             .arg(Versions.params().get("id").toInt()));
}

CellStyle TEntryHistory::DBGrid1DrawColumnCell(const Dataset &q, int row, const QString &field)
{
    CellStyle style;
    // A deletion row is greyed and returns early, so its cells are never compared or marked.
    if (q.valueAt(row, "action").toString() == "D") {
        style.foreground = Gone;
        return style;
    }
    const auto compared = ComparedBy.constFind(field);
    // The row below is the older version; the last row is the oldest and has nothing to compare
    // with, so it is never marked.
    const bool hasOlder = row + 1 < q.recordCount();
    if (compared != ComparedBy.cend() && hasOlder &&
        q.valueAt(row, *compared).toString() != q.valueAt(row + 1, *compared).toString()) {
        style.background = Changed;
        style.bold = true;
    }
    return style;
}

/*
 * Keeps one day cell of the monthly timesheet table h_tabel in step with the journal (smena) or
 * maintenance (fatigue) entries behind it. A Variant supplies the two things that differ: the
 * row's key column and the query that sums the day. save takes an advisory lock on the row key
 * inside a transaction, counts the month's row, takes or sums the total, and then either inserts
 * the row with that one day filled or updates the day's column. Every query goes through the data
 * module's shared Control dataset or H_Tabel_ins command, and each step resets them, so the steps
 * run strictly one after another.
 */
#include "DaySync.h"

#include "Unit6.h"

#include <optional>

namespace DaySync {

namespace {

using platform::Params;

// The pieces in which the journal and the maintenance variants differ.
struct Variant {
    // Put into the SQL text with arg(), not bound, so it must stay a fixed column name.
    const char *keyColumn; // h_tabel column that holds the shift or the work kind
    // Grouped per worker, key and day, so a day with no entries yields no row at all, which
    // readInt turns into 0.
    const char *totalSql;  // sum of the day's hours as "tim"
};

const Variant Journal{
    "smena",
    "select sum(time) as tim from accounts_dep.smena where w_id=:w and smena=:key and data=:day "
    "group by w_id, smena, data",
};

const Variant Maintenance{
    "i_type",
    "select sum(f.cnt) as tim from accounts_dep.fatigue f where f.id_p =:w  and f.id_o=:key and f.d_date =:day "
    "group by f.id_p, f.d_date",
};

// Parameters that pick out one month's row: w, key, month and year; the insert and the update
// reuse them and only add total.
Params rowKey(int worker, int key, const QDate &date)
{
    Params p;
    p.set("w", worker);
    p.set("key", key);
    p.set("month", date.month());
    p.set("year", date.year());
    return p;
}

// Serialises the count-then-insert of one timesheet row among workstations until the transaction ends.
// Shifts (1 to 4) and work kinds (7777, 7778) never share a lock key.
void lockRow(TDataModule6 &dm, int worker, int key, const QDate &date)
{
    Params p;
    p.set("w", worker);
    // Worked example: key 2 in May of 2024 gives (2*13+5)*10000+2024 = 312024, locked together
    // with the worker id.
    p.set("row", (key * 13 + date.month()) * 10000 + date.year());
    // A transaction-level lock, so it is released by the commit or rollback of the enclosing
    // transaction, which save opens before calling this.
    platform::execute(dm.ADO_DB, "select pg_advisory_xact_lock(:w, :row)", p);
}

int readInt(TDataModule6 &dm, const QString &sql, const Params &p, const char *field)
{
    // Control is shared, so a previous query is closed first and this one is closed again before
    // returning.
    dm.Control.close();
    dm.Control.setSql(sql);
    dm.Control.params() = p;
    dm.Control.open();
    // An empty result reads as 0, so a missing row and a zero count or sum look the same to
    // callers.
    const int value = dm.Control.isEmpty() ? 0 : dm.Control.toInt(field);
    dm.Control.close();
    return value;
}

int rowCount(TDataModule6 &dm, const Variant &v, int worker, int key, const QDate &date)
{
    return readInt(dm,
                   QString("select count(w_id) as cnt from accounts_dep.h_tabel where w_id=:w and %1=:key "
                           "and month=:month and year=:year")
                       .arg(v.keyColumn),
                   rowKey(worker, key, date), "cnt");
}

int dayTotal(TDataModule6 &dm, const Variant &v, int worker, int key, const QDate &date)
{
    Params p;
    p.set("w", worker);
    p.set("key", key);
    p.set("day", date);
    return readInt(dm, v.totalSql, p, "tim");
}

void insertRow(TDataModule6 &dm, const Variant &v, int worker, int key, const QDate &date, int total)
{
    // The day's column is named from the date: the 13th writes d13, and the other days of a new
    // row stay unset.
    dm.H_Tabel_ins.setSql(QString("insert into accounts_dep.h_tabel(%1, w_id, month, year, d%2) "
                                  "values(:key, :w, :month, :year, :total)")
                              .arg(v.keyColumn)
                              .arg(date.day()));
    dm.H_Tabel_ins.params() = rowKey(worker, key, date);
    dm.H_Tabel_ins.setParam("total", total);
    dm.H_Tabel_ins.exec();
}

// A null total empties the day.
void updateDay(TDataModule6 &dm, const Variant &v, int worker, int key, const QDate &date, const QVariant &total)
{
    // Only this day's column is touched; the row's other days keep their values.
    dm.H_Tabel_ins.setSql(QString("update accounts_dep.h_tabel set d%1=:total where w_id=:w and %2=:key "
                                  "and month=:month and year=:year")
                              .arg(date.day())
                              .arg(v.keyColumn));
    dm.H_Tabel_ins.params() = rowKey(worker, key, date);
    dm.H_Tabel_ins.setParam("total", total);
    dm.H_Tabel_ins.exec();
}

// A total not given is summed from the entries.
void save(TDataModule6 &dm, const Variant &v, int worker, int key, const QDate &date,
          std::optional<int> knownTotal = std::nullopt)
{
    platform::Transaction tx(dm.ADO_DB);
    // Locking before counting stops two workstations from both seeing a count of 0 and both
    // inserting the same month's row.
    lockRow(dm, worker, key, date);
    const int count = rowCount(dm, v, worker, key, date);
    const int total = knownTotal ? *knownTotal : dayTotal(dm, v, worker, key, date);
    // A count of 0 means the month has no row yet, so this save creates it.
    if (count == 0)
        insertRow(dm, v, worker, key, date, total);
    else
        updateDay(dm, v, worker, key, date, total);
    tx.commit();
}

} // namespace

void journalSave(TDataModule6 &dm, int worker, int smena, const QDate &date)
{
    save(dm, Journal, worker, smena, date);
}

void journalStore(TDataModule6 &dm, int worker, int smena, const QDate &date, int total)
{
    save(dm, Journal, worker, smena, date, total);
}

void journalDelete(TDataModule6 &dm, int worker, int smena, const QDate &date)
{
    // With no entries left, dayTotal reads 0, and the cell is then set to a typed NULL instead of
    // 0.
    const int total = dayTotal(dm, Journal, worker, smena, date);
    updateDay(dm, Journal, worker, smena, date, total != 0 ? QVariant(total) : QVariant(QMetaType(QMetaType::Int)));
}

void maintenanceSave(TDataModule6 &dm, int worker, int kind, const QDate &date)
{
    save(dm, Maintenance, worker, kind, date);
}

void maintenanceDelete(TDataModule6 &dm, int worker, int kind, const QDate &date)
{
    // Unlike journalDelete, no row is ever created here, and a total of 0 is written as 0 rather
    // than NULL.
    if (rowCount(dm, Maintenance, worker, kind, date) != 0)
        updateDay(dm, Maintenance, worker, kind, date, dayTotal(dm, Maintenance, worker, kind, date));
}

} // namespace DaySync

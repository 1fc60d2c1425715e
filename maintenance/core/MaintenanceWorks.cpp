#include "MaintenanceWorks.h"

#include "ChangedElsewhere.h"
#include "DaySync.h"
#include "Unit6.h"

using platform::Command;
using platform::Transaction;

namespace MaintenanceWorks {

namespace {

const char *const InsertEntry =
    "INSERT INTO accounts_dep.fatigue(id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, price)"
    "VALUES(:id_nom, :id_o ,:id_p, :d_date, :i_mnth, :i_year, :i_smena, :cnt, :price)";

// With :keep_rate the stored rate stays and :price is not written.
const char *const UpdateEntry = "UPDATE accounts_dep.fatigue SET id_nom=:id_nom, id_o=:id_o, id_p=:id_p, cnt=:cnt, "
                                "price=case when :keep_rate::boolean then price else :price end where id=:id";


const char *const DeleteEntry = "delete from accounts_dep.fatigue where id=:id";

// What a change or deletion must find unchanged; "for update" keeps it so until the action ends.
const char *const ReadEntry =
    "select id_nom, id_o, id_p, cnt, d_date from accounts_dep.fatigue where id=:id for update";

// The statement with the entry's own columns bound.
Command &entryStatement(TDataModule6 &dm, const char *sql, const Entry &entry)
{
    Command &statement = dm.SQL_exec;
    statement.setSql(sql);
    statement.params() = {};
    statement.setParam("id_nom", entry.nomId);
    statement.setParam("id_o", entry.kind);
    statement.setParam("id_p", entry.worker);
    statement.setParam("cnt", entry.hours);
    statement.setParam("price", entry.rate);
    return statement;
}

// Outcome of comparing the stored entry with what the database holds now.
Outcome stillAsShown(TDataModule6 &dm, const Stored &stored)
{
    platform::Dataset &q = dm.Control;
    q.close();
    q.setSql(ReadEntry);
    q.params() = {};
    q.setParam("id", stored.id);
    q.open();
    Outcome outcome = Outcome::Deleted;
    if (!q.isEmpty()) {
        const QVariantList now{q.value("id_nom").toLongLong(), q.toInt("id_o"), q.toInt("id_p"), q.toInt("cnt"),
                               q.value("d_date").toDate()};
        const QVariantList shown{stored.nomId, stored.kind, stored.worker, stored.hours, stored.date};
        outcome = platform::sameAsShown(shown, now) ? Outcome::Done : Outcome::Changed;
    }
    q.close();
    return outcome;
}

// An entry at the average piece rate keeps the rate computed for it while its worker and group stay: the
// rate is the worker's pay per hour of the month on the group, whatever this entry's hours. The editor offers
// the kind's own rate, which for this kind is no rate at all.
bool keepsAverageRate(const Stored &stored, const Entry &entry)
{
    return stored.kind == DaySync::AverageRateWork && entry.kind == DaySync::AverageRateWork && stored.worker == entry.worker &&
           stored.nomId == entry.nomId;
}

} // namespace

Stored storedOf(const platform::Dataset &row)
{
    return {row.value("id"),       row.toInt("id_p"), row.toInt("id_o"), row.value("d_date").toDate(),
            row.value("id_nom").toLongLong(), row.toInt("cnt")};
}

Outcome add(TDataModule6 &dm, const Entry &entry, const QDate &date, int smena)
{
    const DaySync::Cell cell = DaySync::maintenanceCell(entry.worker, entry.kind, date);
    Transaction tx(dm.ADO_DB);
    DaySync::lockCells(dm, {cell});
    const DaySync::DayHours day(dm, entry.worker, date);
    Command &statement = entryStatement(dm, InsertEntry, entry);
    statement.setParam("d_date", date);
    statement.setParam("i_mnth", date.month());
    statement.setParam("i_year", date.year());
    statement.setParam("i_smena", smena);
    statement.exec();
    if (day.overfilled())
        return Outcome::DayOverfull;
    DaySync::sync(dm, cell);
    tx.commit();
    return Outcome::Done;
}

Outcome change(TDataModule6 &dm, const Stored &stored, const Entry &entry)
{
    const DaySync::Cell left = DaySync::maintenanceCell(stored.worker, stored.kind, stored.date);
    const DaySync::Cell reached = DaySync::maintenanceCell(entry.worker, entry.kind, stored.date);
    Transaction tx(dm.ADO_DB);
    DaySync::lockCells(dm, {left, reached});
    if (const Outcome found = stillAsShown(dm, stored); found != Outcome::Done)
        return found;
    const DaySync::DayHours day(dm, entry.worker, stored.date);
    Command &statement = entryStatement(dm, UpdateEntry, entry);
    statement.setParam("id", stored.id);
    statement.setParam("keep_rate", keepsAverageRate(stored, entry));
    statement.exec();
    if (day.overfilled())
        return Outcome::DayOverfull;
    DaySync::sync(dm, reached);
    if (left != reached)
        DaySync::sync(dm, left);
    tx.commit();
    return Outcome::Done;
}

Outcome remove(TDataModule6 &dm, const Stored &stored)
{
    const DaySync::Cell cell = DaySync::maintenanceCell(stored.worker, stored.kind, stored.date);
    Transaction tx(dm.ADO_DB);
    DaySync::lockCells(dm, {cell});
    if (const Outcome found = stillAsShown(dm, stored); found != Outcome::Done)
        return found;
    dm.SQL_exec.setSql(DeleteEntry);
    dm.SQL_exec.params() = {};
    dm.SQL_exec.setParam("id", stored.id);
    dm.SQL_exec.exec();
    DaySync::sync(dm, cell);
    tx.commit();
    return Outcome::Done;
}

void recomputeAverageRates(TDataModule6 &dm, const QDate &date)
{
    Transaction tx(dm.ADO_DB);
    // A month-wide write: no entry of the month changes while the rates are computed.
    DaySync::lockMonth(dm, date.year(), date.month());
    // The database's function computes and writes the rates; only the full-access group may call it.
    Command &statement = dm.SQL_exec;
    statement.setSql("select accounts_dep.set_average_rates(:year, :month)");
    statement.params() = {};
    statement.setParam("month", date.month());
    statement.setParam("year", date.year());
    statement.exec();
    tx.commit();
}

} // namespace MaintenanceWorks

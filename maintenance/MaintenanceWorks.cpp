/*
 * Writes the rows of the maintenance-works table and keeps the timesheet in step with them. Add,
 * change and delete each run in one transaction and commit only after a DaySync call for the
 * worker, kind and date the row touches. All of them bind their statement on the data module's
 * single SQL_exec command, and entryStatement fills in the columns they share.
 * recomputeAverageRates then sets the rate of one kind's entries for a whole month from that
 * month's journal entries.
 */
#include "MaintenanceWorks.h"

#include "DaySync.h"
#include "Unit6.h"

using platform::Command;
using platform::Transaction;

namespace MaintenanceWorks {

namespace {

const char *const InsertEntry =
    "INSERT INTO accounts_dep.fatigue(id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, price)"
    "VALUES(:id_nom, :id_o ,:id_p, :d_date, :i_mnth, :i_year, :i_smena, :cnt, :price)";

const char *const UpdateEntry =
    "UPDATE accounts_dep.fatigue SET id_nom=:id_nom, id_o=:id_o, id_p=:id_p, cnt=:cnt, price=:price where id=:id";

const char *const DeleteEntry = "delete from accounts_dep.fatigue where id=:id";

// The month runs from :month_start (inclusive) to :next_month (exclusive).
const char *const AverageRates =
    "UPDATE accounts_dep.fatigue f SET price=coalesce((select case when coalesce(sum(s.time),0)::numeric(10,2)=0 then 0 "
    "else  coalesce(sum((s.kol_vo-s.brak)*s.cena)/sum(time),0)::numeric(10,2) end as price  from cmn_classifier.item i, "
    "accounts_dep.smena s, accounts_dep.izdel gas, accounts_dep.person p where i.id_level =2 and s.i_id = gas.id and "
    "gas.id_class_item =i.id  and s.data<:next_month and s.data>=:month_start and p.id=s.w_id and p.id=f.id_p and "
    "i.id=f.id_nom group by i.s_caption, i.id, p.id order by fio),0) where i_mnth = :month and i_year = :year and "
    "id_o =7778";

// The statement with the entry's own columns bound.
Command &entryStatement(TDataModule6 &dm, const char *sql, const Entry &entry)
{
    // Every statement shares dm.SQL_exec, so the old parameters are cleared before binding. The
    // caller binds anything else (dates, shift, id) before exec.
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

} // namespace

void add(TDataModule6 &dm, const Entry &entry, const QDate &date, int smena)
{
    Transaction tx(dm.ADO_DB);
    Command &statement = entryStatement(dm, InsertEntry, entry);
    // The month and year are stored apart from the date, because the average-rate update selects
    // entries by them.
    statement.setParam("d_date", date);
    statement.setParam("i_mnth", date.month());
    statement.setParam("i_year", date.year());
    statement.setParam("i_smena", smena);
    statement.exec();
    DaySync::maintenanceSave(dm, entry.worker, entry.kind, date);
    tx.commit();
}

bool change(TDataModule6 &dm, const Stored &stored, const Entry &entry)
{
    Transaction tx(dm.ADO_DB);
    Command &statement = entryStatement(dm, UpdateEntry, entry);
    statement.setParam("id", stored.id);
    // Zero rows means the entry is no longer there. The function returns false before the commit
    // and before any timesheet sync.
    if (statement.exec() != 1)
        return false;
    // The stored date is used because UpdateEntry never rewrites d_date.
    DaySync::maintenanceSave(dm, entry.worker, entry.kind, stored.date);
    // When the worker or the kind changed, the old pair's day is synced as a deletion, so the
    // hours do not stay counted under it.
    if (stored.worker != entry.worker || stored.kind != entry.kind)
        DaySync::maintenanceDelete(dm, stored.worker, stored.kind, stored.date);
    tx.commit();
    return true;
}

void remove(TDataModule6 &dm, const Stored &stored)
{
    Transaction tx(dm.ADO_DB);
    dm.SQL_exec.setSql(DeleteEntry);
    dm.SQL_exec.params() = {};
    dm.SQL_exec.setParam("id", stored.id);
    dm.SQL_exec.exec();
    DaySync::maintenanceDelete(dm, stored.worker, stored.kind, stored.date);
    tx.commit();
}

void recomputeAverageRates(TDataModule6 &dm, const QDate &date)
{
    // For 17.03 the range runs from 01.03 up to, but not including, 01.04. This half-open range
    // covers the last day of any month, whatever its length.
    const QDate monthStart(date.year(), date.month(), 1);
    Transaction tx(dm.ADO_DB);
    Command &statement = dm.SQL_exec;
    statement.setSql(AverageRates);
    statement.params() = {};
    statement.setParam("month_start", monthStart);
    statement.setParam("next_month", monthStart.addMonths(1));
    statement.setParam("month", date.month());
    statement.setParam("year", date.year());
    statement.exec();
    tx.commit();
}

} // namespace MaintenanceWorks

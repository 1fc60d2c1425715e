#include "MaintenanceWorks.h"

#include "ChangedElsewhere.h"
#include "DaySync.h"
#include "DbError.h"
#include "RecordedVersions.h"
#include "Unit6.h"

#include <optional>

using platform::Command;
using platform::Transaction;

namespace MaintenanceWorks {

namespace {

const char *const InsertEntry =
    "INSERT INTO accounts_dep.fatigue(id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, price)"
    "VALUES(:id_nom, :id_o ,:id_p, :d_date, :i_mnth, :i_year, :i_smena, :cnt, :price)";

// The same under the entry's own number, brought back from the history record :restored_from.
const char *const RestoreEntry =
    "INSERT INTO accounts_dep.fatigue(id, id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, price, restored_from)"
    "VALUES(:id, :id_nom, :id_o ,:id_p, :d_date, :i_mnth, :i_year, :i_smena, :cnt, :price, :restored_from)";

// With :keep_rate the stored rate stays and :price is not written. :restored_from names the history record a
// return takes the values of; NULL for a change, which keeps it.
const char *const UpdateEntry = "UPDATE accounts_dep.fatigue SET id_nom=:id_nom, id_o=:id_o, id_p=:id_p, cnt=:cnt, "
                                "price=case when :keep_rate::boolean then price else :price end, "
                                "restored_from=coalesce(:restored_from, restored_from) where id=:id";

// The columns of a recorded version of an entry.
const char *const RecordedColumns = "r.id_nom, r.id_o, r.id_p, r.d_date, r.i_smena, r.cnt, r.price";

// What an entry brought back refers to besides its worker.
const char *const GroupThere = "select id from cmn_classifier.item where id=:id and id_level=2";
const char *const EntryThere = "select id from accounts_dep.fatigue where id=:id";
const char *const RateNow = "select price from accounts_dep.fatigue where id=:id";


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

// Refuses to bring an entry back (what: "восстановить", "вернуть как было") when its worker or nomenclature
// group is gone: the list would not show it while its hours stayed in the timesheet.
void refuseIfReferencesGone(TDataModule6 &dm, const Entry &entry, const QString &what)
{
    if (!RecordedVersions::holdWorker(dm, entry.worker))
        throw platform::Refusal(QString("Работника этой записи уже нет в справочнике: %1 её нельзя.").arg(what));
    if (!RecordedVersions::found(dm, GroupThere, entry.nomId))
        throw platform::Refusal(QString("Номенклатурной группы этой записи уже нет: %1 её нельзя.").arg(what));
}

// A recorded version of a maintenance entry: the action, the entry's date and shift, its values before and
// after the action.
struct Version {
    QString action;
    QVariant id;
    QDate date;
    int smena = 0;
    std::optional<Entry> before, after;
    std::optional<Stored> stored; // as the action left it
};

Version readVersion(TDataModule6 &dm, qint64 version)
{
    platform::Dataset q(dm.ADO_DB);
    RecordedVersions::open(q, "fatigue", RecordedColumns, version);
    Version v;
    for (q.first(); !q.eof(); q.next()) {
        v.action = q.text("action");
        v.id = q.value("row_id");
        const Entry entry{q.value("id_nom").toLongLong(), q.toInt("id_o"), q.toInt("id_p"), q.toInt("cnt"),
                          q.value("price")};
        if (q.text("side") == "old") {
            v.before = entry;
            v.date = q.value("d_date").toDate();
            v.smena = q.toInt("i_smena");
        } else {
            v.after = entry;
            v.stored = Stored{v.id, entry.worker, entry.kind, q.value("d_date").toDate(), entry.nomId, entry.hours};
        }
    }
    return v;
}

// Writes a new entry of the date in the shift, or brings a deleted one back under its own number (restoring,
// from the history record restoredFrom), and syncs its day.
Outcome insertEntry(TDataModule6 &dm, const Entry &entry, const QDate &date, int smena, const QVariant &restoring = {},
                    qint64 restoredFrom = 0)
{
    const DaySync::Cell cell = DaySync::maintenanceCell(entry.worker, entry.kind, date);
    Transaction tx(dm.ADO_DB);
    DaySync::lockCells(dm, {cell});
    if (restoring.isValid()) {
        if (RecordedVersions::found(dm, EntryThere, restoring))
            throw platform::Refusal(
                QString("Запись хоз. работ № %1 уже есть: восстанавливать нечего.").arg(restoring.toString()));
        refuseIfReferencesGone(dm, entry, "восстановить");
    }
    const DaySync::DayHours day(dm, entry.worker, date);
    Command &statement = entryStatement(dm, restoring.isValid() ? RestoreEntry : InsertEntry, entry);
    statement.setParam("d_date", date);
    statement.setParam("i_mnth", date.month());
    statement.setParam("i_year", date.year());
    statement.setParam("i_smena", smena);
    if (restoring.isValid()) {
        statement.setParam("id", restoring);
        statement.setParam("restored_from", restoredFrom);
    }
    statement.exec();
    if (day.overfilled())
        return Outcome::DayOverfull;
    DaySync::sync(dm, cell);
    tx.commit();
    return Outcome::Done;
}

// Rewrites a stored entry (its date and shift stay) if it is still as the list showed it and syncs its day,
// and the day it left. keepRate: the stored rate stays. Returning (restoredFrom, a history record), the rate
// too must be as the record left it.
Outcome updateEntry(TDataModule6 &dm, const Stored &stored, const Entry &entry, bool keepRate, qint64 restoredFrom = 0,
                    const QVariant &rateShown = {})
{
    const DaySync::Cell left = DaySync::maintenanceCell(stored.worker, stored.kind, stored.date);
    const DaySync::Cell reached = DaySync::maintenanceCell(entry.worker, entry.kind, stored.date);
    Transaction tx(dm.ADO_DB);
    DaySync::lockCells(dm, {left, reached});
    if (const Outcome now = stillAsShown(dm, stored); now != Outcome::Done)
        return now;
    if (restoredFrom != 0) {
        platform::Dataset rate(dm.ADO_DB, RateNow);
        rate.setParam("id", stored.id);
        rate.open();
        if (!platform::sameAsShown(rateShown, rate.value("price"), QMetaType::fromType<double>()))
            return Outcome::Changed;
        refuseIfReferencesGone(dm, entry, "вернуть как было");
    }
    const DaySync::DayHours day(dm, entry.worker, stored.date);
    Command &statement = entryStatement(dm, UpdateEntry, entry);
    statement.setParam("id", stored.id);
    statement.setParam("keep_rate", keepRate);
    statement.setParam("restored_from",
                       RecordedVersions::restoredFromValue(restoredFrom));
    statement.exec();
    if (day.overfilled())
        return Outcome::DayOverfull;
    DaySync::syncMoved(dm, left, reached);
    tx.commit();
    return Outcome::Done;
}

} // namespace

Stored storedOf(const platform::Dataset &row)
{
    return {row.value("id"),       row.toInt("id_p"), row.toInt("id_o"), row.value("d_date").toDate(),
            row.value("id_nom").toLongLong(), row.toInt("cnt")};
}

Outcome add(TDataModule6 &dm, const Entry &entry, const QDate &date, int smena)
{
    return insertEntry(dm, entry, date, smena);
}

Outcome change(TDataModule6 &dm, const Stored &stored, const Entry &entry)
{
    return updateEntry(dm, stored, entry, keepsAverageRate(stored, entry));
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

Outcome restore(TDataModule6 &dm, qint64 version)
{
    const Version v = readVersion(dm, version);
    if (v.action != "D" || !v.before)
        throw platform::Refusal("В истории нет такого удаления записи хоз. работ.");
    return insertEntry(dm, *v.before, v.date, v.smena, v.id, version);
}

Outcome returnToVersion(TDataModule6 &dm, qint64 version)
{
    const Version v = readVersion(dm, version);
    if (v.action != "U" || !v.before || !v.after || !v.stored)
        throw platform::Refusal("В истории нет такого изменения записи хоз. работ.");
    // The list changes neither the date nor the shift of an entry; a change that did was made elsewhere.
    if (v.date != v.stored->date)
        throw platform::Refusal("Этим изменением запись перенесли на другой день: вернуть её как было нельзя.");
    return updateEntry(dm, *v.stored, *v.before, false, version, v.after->rate);
}

int recomputeAverageRates(TDataModule6 &dm, const QDate &date)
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
    // The entries the function gave a rate: the month's of the kind, which nobody changes before the commit.
    platform::Dataset &entries = dm.Control;
    entries.close();
    entries.setSql("select count(*) as cnt from accounts_dep.fatigue where i_mnth = :month and i_year = :year and id_o = :kind");
    entries.params() = statement.params();
    entries.setParam("kind", DaySync::AverageRateWork);
    entries.open();
    const int computed = entries.toInt("cnt");
    entries.close();
    tx.commit();
    return computed;
}

} // namespace MaintenanceWorks

#include "JournalEntries.h"

#include "ChangedElsewhere.h"
#include "DbError.h"
#include "RecordedVersions.h"
#include "Unit6.h"

#include <optional>

using DaySync::Cell;
using platform::Dataset;
using platform::Params;
using platform::Transaction;

namespace JournalEntries {

namespace {

const char *const InsertEntry = R"(insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, vvod,ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) values(:w, :i, :o, :cena::double precision, :kol_vo, :brak, :day, :smena, :color, :time, :vvod, 'no', 0, 0, 0, 0, 0, 0))";

// The same under the entry's own number, brought back from the history record :restored_from.
const char *const RestoreEntry = R"(insert into accounts_dep.SMENA(id, w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, vvod,ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use, restored_from) values(:id, :w, :i, :o, :cena::double precision, :kol_vo, :brak, :day, :smena, :color, :time, :vvod, 'no', 0, 0, 0, 0, 0, 0, :restored_from))";

// :restored_from names the history record a return takes the values of; NULL for a change, which keeps it.
const char *const UpdateEntry = R"(update accounts_dep.SMENA set w_id=:w, i_id=:i, o_id=:o, cena=:cena::double precision, kol_vo=:kol_vo, brak=:brak, data=:day, smena=:smena, color=:color, time=:time, vvod=:vvod, prize=0, id_doc=0, id_doc_item=0, f_gds_qty_use=0, id_gds_use=0, id_cons_use=0, restored_from=coalesce(:restored_from, restored_from) where id=:id)";

// The same position: worker, operation, product, date, shift and colour; :id excludes the entry changed.
const char *const SamePosition = R"(select count(id) as cnt from accounts_dep.SMENA where w_id=:w and o_id=:o and i_id=:i and data=:day and smena=:smena and id<>:id and color=:color)";

// The entry's stored values.
const char *const ReadEntry = R"(select w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time from accounts_dep.smena where id=:id)";
// The same, kept as they are until the action ends: read only once the entry's day is locked, as the rule asks.
const char *const ReadEntryLocked = R"(select w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time from accounts_dep.smena where id=:id for update)";

const char *const DeleteEntry = "delete from accounts_dep.smena where id=:id";
const char *const WriteMark = "update accounts_dep.smena set ok=:ok where id=:id";
// The database's function locks the operation's row for the adding login, which may not lock it itself.
const char *const KeepOperation = "select accounts_dep.hold_operation(:o) as held";

// The columns of a recorded version of an entry.
const char *const RecordedColumns = "r.w_id, r.i_id, r.o_id, r.cena, r.kol_vo, r.brak, r.data, r.smena, r.color, r.time, r.ok";

// What an entry brought back refers to (its worker is held, and its operation as for every save).
const char *const OperationThere = "select id from accounts_dep.oper where id=:id";
const char *const ProductThere = "select id from accounts_dep.izdel where id=:id";
const char *const EntryThere = "select id from accounts_dep.smena where id=:id";

// A deletion or acceptance reads the entry's day, locks it, and reads again; an entry moved in between
// starts the action over, a few times at most.
constexpr int Attempts = 5;

Cell cellOf(const Entry &entry)
{
    return DaySync::journalCell(entry.worker, entry.smena, entry.date);
}

std::optional<Entry> readEntry(TDataModule6 &dm, int id, const char *sql = ReadEntryLocked)
{
    Dataset &q = dm.Control;
    q.close();
    q.setSql(sql);
    q.params() = {};
    q.setParam("id", id);
    q.open();
    std::optional<Entry> entry;
    if (!q.isEmpty()) {
        entry = entryOf(q);
    }
    q.close();
    return entry;
}

// The values an editor shows of an entry, in one order.
QVariantList valuesOf(const Entry &e)
{
    return {e.worker, e.izdel, e.oper, e.price, e.quantity, e.rejects, e.date, e.smena, e.colour, e.hours};
}

bool positionTaken(TDataModule6 &dm, const Entry &entry, int ownId)
{
    Dataset &q = dm.Control;
    q.close();
    q.setSql(SamePosition);
    q.params() = {};
    q.setParam("w", entry.worker);
    q.setParam("o", entry.oper);
    q.setParam("i", entry.izdel);
    q.setParam("day", entry.date);
    q.setParam("smena", entry.smena);
    q.setParam("color", entry.colour);
    q.setParam("id", ownId);
    q.open();
    const bool taken = q.toInt("cnt") > 0;
    q.close();
    return taken;
}

// restoredFrom: the history record an entry brought back takes its values from (restore, return), else null.
void writeEntry(TDataModule6 &dm, const char *sql, const Entry &entry, const QDate &entered, int id = 0,
                const QVariant &restoredFrom = QVariant(QMetaType(QMetaType::LongLong)))
{
    platform::Command &c = dm.SQL_exec;
    c.setSql(sql);
    c.params() = {};
    c.setParam("w", entry.worker);
    c.setParam("i", entry.izdel);
    c.setParam("o", entry.oper);
    c.setParam("cena", entry.price);
    c.setParam("kol_vo", entry.quantity);
    c.setParam("brak", entry.rejects);
    c.setParam("day", entry.date);
    c.setParam("smena", entry.smena);
    c.setParam("color", entry.colour);
    c.setParam("time", entry.hours);
    c.setParam("vvod", entered);
    if (id != 0)
        c.setParam("id", id);
    if (sql != InsertEntry)
        c.setParam("restored_from", restoredFrom);
    if (c.exec() != 1)
        throw platform::DbError("Запись журнала не найдена.", sql);
}

// Runs an action on a stored entry with its day locked: the entry is read, its day locked, and the entry read
// again under lock; action(entry) then writes. Deleted when the entry is gone.
template <typename Action>
Outcome onLockedEntry(TDataModule6 &dm, int id, Action action)
{
    for (int attempt = 1;; ++attempt) {
        Transaction tx(dm.ADO_DB);
        const std::optional<Entry> seen = readEntry(dm, id, ReadEntry);
        if (!seen)
            return Outcome::Deleted;
        DaySync::lockCells(dm, {cellOf(*seen)});
        const std::optional<Entry> locked = readEntry(dm, id);
        if (!locked)
            return Outcome::Deleted;
        if (cellOf(*locked) != cellOf(*seen) && attempt < Attempts)
            continue;
        if (cellOf(*locked) != cellOf(*seen))
            return Outcome::Changed;
        action(*locked);
        tx.commit();
        return Outcome::Done;
    }
}

// The acceptance mark of an entry the caller holds locked.
QString markOf(TDataModule6 &dm, int id)
{
    Dataset q(dm.ADO_DB, "select ok from accounts_dep.smena where id=:id");
    q.setParam("id", id);
    q.open();
    return q.text("ok");
}

// The entry's operation, held until the save ends. Deleted meanwhile on another workstation, it would leave
// the entry out of the journal and the reports while its hours stayed in the timesheet; the deletion waits for
// the save and then finds the entry.
void holdOperation(TDataModule6 &dm, int operation)
{
    Dataset q(dm.ADO_DB, KeepOperation);
    q.setParam("o", operation);
    q.open();
    if (!q.value("held").toBool())
        throw platform::Refusal("Эту операцию удалили на другом рабочем месте: выберите операцию заново.");
}

// Refuses to bring an entry back (what: "восстановить", "вернуть как было") when what it refers to is gone:
// it would be paid and counted in the timesheet while no list or report showed it.
void refuseIfReferencesGone(TDataModule6 &dm, const Entry &entry, const QString &what)
{
    const auto refuse = [&what](const QString &gone) {
        throw platform::Refusal(QString("%1 этой записи уже нет в справочнике: %2 её нельзя.").arg(gone, what));
    };
    if (!RecordedVersions::holdWorker(dm, entry.worker))
        refuse("Работника");
    if (!RecordedVersions::found(dm, OperationThere, entry.oper))
        refuse("Операции");
    if (!RecordedVersions::found(dm, ProductThere, entry.izdel))
        refuse("Изделия");
}

// A recorded version of an entry: the action and the entry's number, its values before and after the action.
struct Version {
    QString action;
    int id = 0;
    std::optional<Entry> before, after;
    QString markAfter;
};

Version readVersion(TDataModule6 &dm, qint64 version)
{
    Dataset q(dm.ADO_DB);
    RecordedVersions::open(q, "smena", RecordedColumns, version);
    Version v;
    for (q.first(); !q.eof(); q.next()) {
        v.action = q.text("action");
        v.id = q.toInt("row_id");
        if (q.text("side") == "old") {
            v.before = entryOf(q);
        } else {
            v.after = entryOf(q);
            v.markAfter = q.text("ok");
        }
    }
    return v;
}

// Writes a new entry, or brings a deleted one back under its own number (restoring, from the history record
// restoredFrom), with its day synced.
Outcome insertEntry(TDataModule6 &dm, const Entry &entry, const QDate &entered, int restoring = 0,
                    qint64 restoredFrom = 0)
{
    Transaction tx(dm.ADO_DB);
    DaySync::lockCells(dm, {cellOf(entry)});
    if (restoring != 0) {
        if (RecordedVersions::found(dm, EntryThere, restoring))
            throw platform::Refusal(QString("Запись № %1 уже есть в журнале: восстанавливать нечего.").arg(restoring));
        refuseIfReferencesGone(dm, entry, "восстановить");
    }
    holdOperation(dm, entry.oper);
    // Under the day's lock no other workstation can add the same position meanwhile.
    if (positionTaken(dm, entry, 0))
        return Outcome::Duplicate;
    const DaySync::DayHours day(dm, entry.worker, entry.date);
    if (restoring != 0)
        writeEntry(dm, RestoreEntry, entry, entered, restoring, restoredFrom);
    else
        writeEntry(dm, InsertEntry, entry, entered);
    if (day.overfilled())
        return Outcome::DayOverfull;
    DaySync::sync(dm, cellOf(entry));
    tx.commit();
    return Outcome::Done;
}

// Rewrites a stored entry if it is still as it was read (returning: to the values of the history record
// restoredFrom); syncs its day and the day it left.
Outcome updateEntry(TDataModule6 &dm, const Stored &stored, const Entry &entry, const QDate &entered,
                    qint64 restoredFrom = 0)
{
    Transaction tx(dm.ADO_DB);
    const Cell left = cellOf(stored.entry);
    const Cell reached = cellOf(entry);
    DaySync::lockCells(dm, {left, reached});
    const std::optional<Entry> now = readEntry(dm, stored.id);
    if (!now)
        return Outcome::Deleted;
    if (!platform::sameAsShown(valuesOf(stored.entry), valuesOf(*now)) ||
        (stored.mark && markOf(dm, stored.id) != *stored.mark))
        return Outcome::Changed;
    if (restoredFrom != 0)
        refuseIfReferencesGone(dm, entry, "вернуть как было");
    holdOperation(dm, entry.oper);
    if (positionTaken(dm, entry, stored.id))
        return Outcome::Duplicate;
    const DaySync::DayHours day(dm, entry.worker, entry.date);
    writeEntry(dm, UpdateEntry, entry, entered, stored.id,
               RecordedVersions::restoredFromValue(restoredFrom));
    if (day.overfilled())
        return Outcome::DayOverfull;
    DaySync::syncMoved(dm, left, reached);
    tx.commit();
    return Outcome::Done;
}

} // namespace

Entry entryOf(const Dataset &row)
{
    return {row.toInt("w_id"), row.toInt("i_id"), row.toInt("o_id"), row.value("cena"), row.toInt("kol_vo"),
            row.toInt("brak"), row.value("data").toDate(), row.toInt("smena"), row.toInt("color"), row.toInt("time")};
}

Outcome add(TDataModule6 &dm, const Entry &entry, const QDate &entered)
{
    return insertEntry(dm, entry, entered);
}

Outcome change(TDataModule6 &dm, const Stored &stored, const Entry &entry, const QDate &entered)
{
    return updateEntry(dm, stored, entry, entered);
}

Outcome restore(TDataModule6 &dm, qint64 version, const QDate &entered)
{
    const Version v = readVersion(dm, version);
    if (v.action != "D" || !v.before)
        throw platform::Refusal("В истории нет такого удаления записи журнала.");
    return insertEntry(dm, *v.before, entered, v.id, version);
}

Outcome returnToVersion(TDataModule6 &dm, qint64 version, const QDate &entered)
{
    const Version v = readVersion(dm, version);
    if (v.action != "U" || !v.before || !v.after)
        throw platform::Refusal("В истории нет такого изменения записи журнала.");
    if (platform::sameAsShown(valuesOf(*v.before), valuesOf(*v.after)))
        throw platform::Refusal("Этим изменением менялась только отметка о приёмке: её ставят и снимают в журнале.");
    return updateEntry(dm, {v.id, *v.after, v.markAfter}, *v.before, entered, version);
}

Outcome remove(TDataModule6 &dm, int id)
{
    return onLockedEntry(dm, id, [&](const Entry &entry) {
        Params p;
        p.set("id", id);
        dm.DelSmena.setSql(DeleteEntry);
        dm.DelSmena.params() = p;
        dm.DelSmena.exec();
        DaySync::sync(dm, cellOf(entry));
    });
}

Outcome toggleAcceptance(TDataModule6 &dm, int id, const QString &shownMark)
{
    const QString mark = (shownMark != "да" && shownMark != "ok") ? "ok" : "no";
    return onLockedEntry(dm, id, [&](const Entry &) {
        Params p;
        p.set("ok", mark);
        p.set("id", id);
        platform::execute(dm.ADO_DB, WriteMark, p);
    });
}

} // namespace JournalEntries

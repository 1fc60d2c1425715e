/*
 * Writes to accounts_dep.vid_oper: add, rename and delete a kind. Name checks compare upper-cased
 * names, so "Сборка" and "СБОРКА" collide. Adds and renames take the book's advisory lock first,
 * inside their own transaction. A delete is refused for the maintenance kinds and for kinds that
 * operations still use.
 */
#include "Kinds.h"

#include "DaySync.h"
#include "DbError.h"
#include "Unit6.h"

using platform::Params;

namespace Kinds {

namespace {
const char *const KindTaken = "select count(*) as cnt from accounts_dep.vid_oper where upper(vid)=upper(:vid)";
// Excludes the kind's own id, so renaming "сборка" to "Сборка" finds no other row and passes.
const char *const KindTakenByOther =
    "select count(*) as cnt from accounts_dep.vid_oper where upper(vid)=upper(:vid) and id<>:id";
const char *const InsertKind = "insert into accounts_dep.vid_oper(vid) values(:vid)";
const char *const UpdateKind = "update accounts_dep.vid_oper set vid=:vid where id=:id";
// The value the editor shows.
const char *const ReadKind = "select vid from accounts_dep.vid_oper where id=:id for update";
// Operations name their kind by its id in oper.vid.
const char *const KindOperations = "select count(*) as cnt from accounts_dep.oper where vid=:id";
const char *const DeleteKind = "delete from accounts_dep.vid_oper where id=:id";
// The book's lock: every workstation adding or renaming a kind takes it.
const char *const Book = "accounts_dep.vid_oper";
const char *const Taken = "Такая операция уже заведена!";
} // namespace

Books::ShownRow shown(const platform::Dataset &kinds)
{
    // One column, matching the single column ReadKind reads back.
    return Books::shownRow(kinds, {"vid"});
}

void addKind(TDataModule6 &dm, const QString &name)
{
    Params p;
    p.set("vid", name);
    // The transaction opens before the name check, so the advisory lock covers the insert up to
    // the commit.
    platform::Transaction tx(dm.ADO_DB);
    Books::requireNameFree(dm, Book, KindTaken, p, Taken);
    platform::execute(dm.ADO_DB, InsertKind, p);
    tx.commit();
}

void renameKind(TDataModule6 &dm, const Books::ShownRow &shown, const QString &name)
{
    Params p;
    p.set("vid", name);
    p.set("id", shown.id);
    platform::Transaction tx(dm.ADO_DB);
    // The name is checked under the book lock first; then requireAsShown locks the kind's row and
    // compares it with what the list showed.
    Books::requireNameFree(dm, Book, KindTakenByOther, p, Taken);
    Books::requireAsShown(dm, ReadKind, shown);
    platform::execute(dm.ADO_DB, UpdateKind, p);
    tx.commit();
}

void deleteKind(TDataModule6 &dm, int kind)
{
    // The maintenance works' entries name these two kinds themselves.
    if (DaySync::isMaintenanceKind(kind))
        throw platform::Refusal("Этот вид операции нужен хоз. работам: удалить его нельзя.");
    // The lambda receives the operations count; for example, 3 gives "…в расценках (3)…".
    Books::deleteUnlessUsed(dm, KindOperations, DeleteKind, kind, [](int operations) {
        return QString("Вид операции есть в расценках (%1). Удалить его нельзя: записи журнала по этим операциям "
                       "пропали бы из журнала и отчётов.")
            .arg(operations);
    });
}

} // namespace Kinds

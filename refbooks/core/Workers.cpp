/*
 * Writes rows of the workers' reference book through the shared book helpers. An add is a single
 * insert. A change runs in one transaction: it first rereads the row with a row lock and checks it
 * against what the editor showed, then updates it. A delete hands the helper a query that counts
 * the worker's maintenance works, the delete statement, and a message built from that count.
 */
#include "Workers.h"

#include "DbError.h"
#include "Unit6.h"

namespace Workers {

namespace {
const char *const InsertWorker = "INSERT INTO accounts_dep.person (fio, s_staffpos_hl)VALUES(:fio, :department)";
const char *const UpdateWorker =
    "UPDATE accounts_dep.person SET fio=:fio, s_staffpos_hl=:department where accounts_dep.person.id=:id";
// The values the editor shows, in the order of Shown.
const char *const ReadWorker = "select fio, s_staffpos_hl from accounts_dep.person where id=:id for update";
const char *const DeleteWorker = "delete from accounts_dep.person where id =:id";
const char *const WorkerMaintenance = "select count(*) as cnt from accounts_dep.fatigue where id_p=:id";

// Binds the two columns that the insert and the update share. The update adds :id itself, after
// this returns.
platform::Params row(const Worker &worker)
{
    platform::Params p;
    p.set("fio", worker.fio);
    p.set("department", worker.department);
    return p;
}
} // namespace

Books::ShownRow shown(const platform::Dataset &workers)
{
    // The column list has to follow ReadWorker's select order, so that the shown values line up
    // with the reread ones.
    return Books::shownRow(workers, {"fio", "s_staffpos_hl"});
}

void addWorker(TDataModule6 &dm, const Worker &worker)
{
    platform::execute(dm.ADO_DB, InsertWorker, row(worker));
}

void changeWorker(TDataModule6 &dm, const Books::ShownRow &shown, const Worker &worker)
{
    platform::Transaction tx(dm.ADO_DB);
    // The reread takes the row with "for update" inside the transaction, so the row stays locked
    // until commit. The check and the update therefore see the same row.
    Books::requireAsShown(dm, ReadWorker, shown);
    platform::Params p = row(worker);
    p.set("id", shown.id);
    platform::execute(dm.ADO_DB, UpdateWorker, p);
    tx.commit();
}

void deleteWorker(TDataModule6 &dm, int worker)
{
    Books::deleteUnlessUsed(dm, WorkerMaintenance, DeleteWorker, worker, [](int works) {
        return QString("У работника есть хоз. работы (%1). Удалить его нельзя: они пропали бы из списка хоз. работ, а "
                       "их часы остались бы в табеле.")
            .arg(works);
    });
}

} // namespace Workers

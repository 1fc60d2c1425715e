#include "Workers.h"

#include "DbError.h"
#include "Unit6.h"

namespace Workers {

namespace {
const char *const DeleteWorker = "delete from accounts_dep.person where id =:id";
const char *const WorkerMaintenance = "select count(*) as cnt from accounts_dep.fatigue where id_p=:id";
} // namespace

void deleteWorker(TDataModule6 &dm, int worker)
{
    platform::Params p;
    p.set("id", worker);
    platform::Transaction tx(dm.ADO_DB);
    platform::Dataset works(dm.ADO_DB, WorkerMaintenance);
    works.params() = p;
    works.open();
    if (const int count = works.toInt("cnt"); count > 0) {
        throw platform::Refusal(QString("У работника есть хоз. работы (%1). Удалить его нельзя: они пропали бы из "
                                        "списка хоз. работ, а их часы остались бы в табеле.")
                                    .arg(count));
    }
    platform::execute(dm.ADO_DB, DeleteWorker, p);
    tx.commit();
}

} // namespace Workers

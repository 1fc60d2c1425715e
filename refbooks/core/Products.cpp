#include "Products.h"

#include "DaySync.h"
#include "DbError.h"
#include "Unit6.h"

#include <algorithm>

using platform::Dataset;
using platform::Params;

namespace Products {

namespace {

const char *const EntryDays = "select distinct w_id, smena, data from accounts_dep.smena where i_id=:id";
const char *const DeleteEntries = "delete from accounts_dep.smena s where s.i_id =:id";
const char *const DeleteProduct = "delete from cmn_gds_and_srv.gds_and_srv  where id=:id";
const char *const DeleteOperations = "delete from accounts_dep.oper o where o.i_id =:id";
const char *const CountEntries = "select count(*) as cnt from accounts_dep.smena where i_id=:id";

// Another workstation may add an entry of the product between reading its days and locking them: the
// deletion then starts over with the larger set of days, a few times at most.
constexpr int Attempts = 5;

QList<DaySync::Cell> entryDays(TDataModule6 &dm, const Params &product)
{
    Dataset days(dm.ADO_DB, EntryDays);
    days.params() = product;
    days.open();
    QList<DaySync::Cell> cells;
    for (days.first(); !days.eof(); days.next())
        cells << DaySync::journalCell(days.toInt("w_id"), days.toInt("smena"), days.value("data").toDate());
    return cells;
}

void deleteOperationsIf(TDataModule6 &dm, const Params &product, Operations operations)
{
    if (operations == Operations::Delete)
        platform::execute(dm.ADO_DB, DeleteOperations, product);
}

} // namespace

const char *const OperationsKeptForEntries = "Расценки изделия не удалены: по нему есть записи журнала, они пропали бы "
                                             "из журнала и отчётов.";

void deleteWithEntries(TDataModule6 &dm, qlonglong product, Operations operations)
{
    Params p;
    p.set("id", product);
    for (int attempt = 1; attempt <= Attempts; ++attempt) {
        platform::Transaction tx(dm.ADO_DB);
        const QList<DaySync::Cell> cells = entryDays(dm, p);
        DaySync::lockCells(dm, cells);
        const QList<DaySync::Cell> locked = entryDays(dm, p);
        if (!std::all_of(locked.begin(), locked.end(), [&](const DaySync::Cell &c) { return cells.contains(c); }))
            continue;
        platform::execute(dm.ADO_DB, DeleteEntries, p);
        for (const DaySync::Cell &cell : cells)
            DaySync::sync(dm, cell);
        deleteOperationsIf(dm, p, operations);
        platform::execute(dm.ADO_DB, DeleteProduct, p);
        tx.commit();
        return;
    }
    throw platform::DbError("Записи изделия всё время меняются на других рабочих местах: повторите удаление.",
                            DeleteEntries);
}

void deleteProduct(TDataModule6 &dm, qlonglong product, Operations operations)
{
    Params p;
    p.set("id", product);
    platform::Transaction tx(dm.ADO_DB);
    deleteOperationsIf(dm, p, operations);
    platform::execute(dm.ADO_DB, DeleteProduct, p);
    tx.commit();
}

void deleteOperations(TDataModule6 &dm, qlonglong product)
{
    Params p;
    p.set("id", product);
    platform::Transaction tx(dm.ADO_DB);
    Dataset entries(dm.ADO_DB, CountEntries);
    entries.params() = p;
    entries.open();
    if (entries.toInt("cnt") > 0)
        throw platform::Refusal(OperationsKeptForEntries);
    deleteOperationsIf(dm, p, Operations::Delete);
    tx.commit();
}

} // namespace Products

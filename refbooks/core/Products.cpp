/*
 * Product writes in cmn_gds_and_srv.gds_and_srv. Marks are checked case-insensitively against
 * accounts_dep.izdel under the book's advisory lock. There are three deletes: one removes the
 * product together with its journal entries, resyncing each affected day cell; one removes the
 * product without touching entries; one removes only its operations, and refuses while entries
 * exist. The Operations argument decides whether a product delete also removes its operations.
 */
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

// The name check reads accounts_dep.izdel, while the inserts and updates write gds_and_srv.
const char *const MarkTaken = "select count(*) as cnt from accounts_dep.izdel where upper(marka)=upper(:marka)";
const char *const MarkTakenByOther =
    "select count(*) as cnt from accounts_dep.izdel where upper(marka)=upper(:marka) and id<>:id";
const char *const InsertProduct =
    "INSERT INTO cmn_gds_and_srv.gds_and_srv(s_caption, s_description, id_msm_bs, massa, id_class_item)"
    "VALUES(:marka, '', 6, :massa, :item)";
const char *const UpdateProduct =
    "UPDATE cmn_gds_and_srv.gds_and_srv SET s_caption=:marka, s_description='', id_msm_bs=6, massa=:massa, "
    "id_class_item=:item where id=:id";
// The values the editor shows (the list's marka, massa, id_class_item), in the order of Shown.
const char *const ReadProduct =
    "select s_caption, massa, id_class_item from cmn_gds_and_srv.gds_and_srv where id=:id for update";
// The book's lock: every workstation adding or renaming a product takes it.
const char *const Book = "accounts_dep.izdel";
const char *const Taken = "Такая марка изделия уже заведена!";

// Another workstation may add an entry of the product between reading its days and locking them: the
// deletion then starts over with the larger set of days, a few times at most.
constexpr int Attempts = 5;

// Distinct (w_id, smena, data) triples become journal cells; a product with no entries gives an
// empty list.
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
    // Any value other than Operations::Delete leaves the operations in place.
    if (operations == Operations::Delete)
        platform::execute(dm.ADO_DB, DeleteOperations, product);
}

Params productRow(const Product &product)
{
    Params p;
    p.set("marka", product.mark);
    // The decimal text the server reads, with a point, so that no separator of a workstation or of the
    // database changes the number.
    p.set("massa", product.factor);
    p.set("item", product.group);
    return p;
}

} // namespace

// Column order must match ReadProduct's s_caption, massa, id_class_item, since the two are
// compared by position.
Books::ShownRow shown(const Dataset &izdel)
{
    return Books::shownRow(izdel, {"marka", "massa", "id_class_item"});
}

void addProduct(TDataModule6 &dm, const Product &product)
{
    Params mark;
    mark.set("marka", product.mark);
    platform::Transaction tx(dm.ADO_DB);
    // Only the mark goes into the count query; the full row is built for the insert.
    Books::requireNameFree(dm, Book, MarkTaken, mark, Taken);
    platform::execute(dm.ADO_DB, InsertProduct, productRow(product));
    tx.commit();
}

void changeProduct(TDataModule6 &dm, const Books::ShownRow &shown, const Product &product)
{
    Params mark;
    mark.set("marka", product.mark);
    mark.set("id", shown.id);
    platform::Transaction tx(dm.ADO_DB);
    Books::requireNameFree(dm, Book, MarkTakenByOther, mark, Taken);
    // The row is locked and compared after the name check, while the book lock is still held.
    Books::requireAsShown(dm, ReadProduct, shown);
    Params p = productRow(product);
    p.set("id", shown.id);
    platform::execute(dm.ADO_DB, UpdateProduct, p);
    tx.commit();
}

const char *const OperationsKeptForEntries = "Расценки изделия не удалены: по нему есть записи журнала, они пропали бы "
                                             "из журнала и отчётов.";

void deleteWithEntries(TDataModule6 &dm, qlonglong product, Operations operations)
{
    Params p;
    p.set("id", product);
    // Each attempt runs in its own transaction. One that ends by continue is never committed.
    for (int attempt = 1; attempt <= Attempts; ++attempt) {
        platform::Transaction tx(dm.ADO_DB);
        const QList<DaySync::Cell> cells = entryDays(dm, p);
        DaySync::lockCells(dm, cells);
        // Read again after locking. For example, first {A,B} then {A,B,C}: C's day is unlocked, so
        // the attempt starts over. A set that shrank still passes.
        const QList<DaySync::Cell> locked = entryDays(dm, p);
        if (!std::all_of(locked.begin(), locked.end(), [&](const DaySync::Cell &c) { return cells.contains(c); }))
            continue;
        // Entries go first, then each locked cell is synced with them gone. Operations and the
        // product follow, since entries name them by o_id and i_id.
        platform::execute(dm.ADO_DB, DeleteEntries, p);
        for (const DaySync::Cell &cell : cells)
            DaySync::sync(dm, cell);
        deleteOperationsIf(dm, p, operations);
        platform::execute(dm.ADO_DB, DeleteProduct, p);
        tx.commit();
        return;
    }
    // Thrown only after all five attempts saw new days appear.
    throw platform::DbError("Записи изделия всё время меняются на других рабочих местах: повторите удаление.",
                            DeleteEntries);
}

void deleteProduct(TDataModule6 &dm, qlonglong product, Operations operations)
{
    Params p;
    p.set("id", product);
    platform::Transaction tx(dm.ADO_DB);
    // Unlike deleteWithEntries, this neither locks nor syncs any day cells and deletes no entries.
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
    // Any entry of the product keeps every one of its operations; nothing is deleted.
    if (entries.toInt("cnt") > 0)
        throw platform::Refusal(OperationsKeptForEntries);
    // Passed Delete explicitly, since deleting the operations is this function's whole purpose.
    deleteOperationsIf(dm, p, Operations::Delete);
    tx.commit();
}

} // namespace Products

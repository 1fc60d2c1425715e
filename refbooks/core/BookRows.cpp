/*
 * Row-level checks shared by the reference books' writes. They are meant to run inside the
 * caller's transaction, so their locks last until its commit.
 */
#include "BookRows.h"

#include "ChangedElsewhere.h"
#include "DaySync.h"
#include "DbError.h"
#include "Unit6.h"

using platform::Dataset;

namespace Books {

ShownRow shownRow(const Dataset &list, const QStringList &columns)
{
    // The id comes first, then one value per column in the given order; for example, {"vid"}
    // yields a single value.
    ShownRow shown{list.value("id"), {}};
    for (const QString &column : columns)
        shown.values << list.value(column);
    return shown;
}

void requireAsShown(TDataModule6 &dm, const char *lockedRead, const ShownRow &shown)
{
    Dataset row(dm.ADO_DB, lockedRead);
    row.setParam("id", shown.id);
    row.open();
    // No row for the id means it was deleted after the list showed it.
    if (row.isEmpty())
        throw platform::Refusal(DaySync::refusalText(DaySync::Outcome::Deleted));
    if (!platform::sameAsShown(shown.values, row))
        throw platform::Refusal(DaySync::refusalText(DaySync::Outcome::Changed));
}

void requireNameFree(TDataModule6 &dm, const QString &book, const char *countSql, const platform::Params &params,
                     const QString &taken)
{
    platform::Params key;
    key.set("book", book);
    // PostgreSQL's transaction-level advisory lock on the book name's hash is released only at
    // transaction end, so callers open their Transaction before calling here.
    platform::execute(dm.ADO_DB, "select pg_advisory_xact_lock(hashtext(:book))", key);
    Dataset count(dm.ADO_DB, countSql);
    count.params() = params;
    count.open();
    // Any count above zero refuses; the id to exclude, if any, is part of countSql and params.
    if (count.toInt("cnt") > 0)
        throw platform::Refusal(taken);
}

void deleteUnlessUsed(TDataModule6 &dm, const char *usedSql, const char *deleteSql, const QVariant &id,
                      const std::function<QString(int)> &refusal)
{
    platform::Params p;
    p.set("id", id);
    platform::Transaction tx(dm.ADO_DB);
    Dataset used(dm.ADO_DB, usedSql);
    used.params() = p;
    used.open();
    // A throw here leaves commit unreached, so the delete never runs.
    if (const int count = used.toInt("cnt"); count > 0)
        throw platform::Refusal(refusal(count));
    platform::execute(dm.ADO_DB, deleteSql, p);
    tx.commit();
}

} // namespace Books

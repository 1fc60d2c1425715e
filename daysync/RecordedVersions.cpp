/*
 * Reads recorded row versions back from accounts_dep.history and checks whether referenced rows
 * still exist. open() turns one history record into its old and new sides; found() runs a one-id
 * query; holdWorker() puts a key-share lock on the worker's row, so it stays until the transaction
 * ends.
 */
#include "RecordedVersions.h"

#include "Unit6.h"

namespace RecordedVersions {

void open(platform::Dataset &q, const QString &table, const QString &columns, qint64 version)
{
    q.close();
    // The lateral values list gives one row per side, and "v.vals is not null" drops the absent
    // side, so an addition yields only "new" and a deletion only "old". The table and columns are
    // spliced into the text because they name identifiers.
    q.setSql(QString("select v.side, h.action, h.row_id, %1\n"
                     "from accounts_dep.history h\n"
                     "cross join lateral (values ('old', h.old_values), ('new', h.new_values)) v(side, vals)\n"
                     "cross join lateral json_populate_record(null::accounts_dep.%2, v.vals) r\n"
                     "where h.id = :version and h.table_name = :table and v.vals is not null")
                 .arg(columns, table));
    // Clears parameters left from an earlier use of the same dataset before binding.
    q.params() = {};
    q.setParam("version", version);
    q.setParam("table", table);
    q.open();
}

QVariant restoredFromValue(qint64 restoredFrom)
{
    // A typed bigint NULL, so the statement binds NULL of the column's type when nothing was
    // restored.
    return restoredFrom != 0 ? QVariant(restoredFrom) : QVariant(QMetaType(QMetaType::LongLong));
}

bool found(TDataModule6 &dm, const char *sql, const QVariant &id)
{
    platform::Dataset q(dm.ADO_DB, sql);
    q.setParam("id", id);
    q.open();
    return !q.isEmpty();
}

bool holdWorker(TDataModule6 &dm, int worker)
{
    return found(dm, "select id from accounts_dep.person where id=:id for key share", worker);
}

} // namespace RecordedVersions

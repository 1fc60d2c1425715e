// What the writers of entries read back from the history of changes when they bring an entry back: a recorded
// version of a row, and whether what the entry refers to is still there.
#pragma once

#include <QString>
#include <QVariant>

class TDataModule6;

namespace platform {
class Dataset;
}

namespace RecordedVersions {

// Opens the history's record version of a row of the table: a row whose "side" is "old" holds the values
// before the recorded action (none for an addition), one whose "side" is "new" those after it (none for a
// deletion); each with "action" (I, U or D), "row_id" and the table's columns, as columns names them
// ("r.w_id, r.kol_vo").
void open(platform::Dataset &q, const QString &table, const QString &columns, qint64 version);

// The history record a write names as the version it brought back (restoredFrom, 0 for none): a bigint
// NULL for none.
QVariant restoredFromValue(qint64 restoredFrom);

// Whether a query of one id (:id) finds its row.
bool found(TDataModule6 &dm, const char *sql, const QVariant &id);

// Whether the worker is there; held until the caller's transaction ends, so that nobody deletes the worker
// meanwhile.
bool holdWorker(TDataModule6 &dm, int worker);

} // namespace RecordedVersions

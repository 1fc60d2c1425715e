// What the reference books' writes share: the row an editor showed, checked again at the save, and the book's
// lock under which a name is looked for before it is written.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>

class TDataModule6;

namespace platform {
class Dataset;
class Params;
} // namespace platform

namespace Books {

// A stored row as a change editor showed it: its id and the values of the columns it shows, read from the
// list's row when the editor opened.
struct ShownRow {
    QVariant id;
    QVariantList values;
};

// The shown row of the list's current row: its id and the values of `columns`.
ShownRow shownRow(const platform::Dataset &list, const QStringList &columns);

// Reads the row again with `lockedRead` (its columns in the order of the shown values, the id as :id, "for
// update") and refuses the save (a Refusal) unless it still holds every shown value: another workstation
// changed or deleted it meanwhile. The row stays locked until the caller's transaction ends.
void requireAsShown(TDataModule6 &dm, const char *lockedRead, const ShownRow &shown);

// A book whose names do not repeat: under the book's lock, held until the caller's transaction ends, so two
// workstations writing the same name at one moment cannot both pass, counts the rows `countSql` finds (field
// "cnt") and refuses with `taken` when there is one.
void requireNameFree(TDataModule6 &dm, const QString &book, const char *countSql, const platform::Params &params,
                     const QString &taken);

// Deletes the row :id with `deleteSql` unless `usedSql` counts rows that still need it (field "cnt"): then
// refuses with the text refusal(count) gives (a Refusal) and deletes nothing. Both in one transaction.
void deleteUnlessUsed(TDataModule6 &dm, const char *usedSql, const char *deleteSql, const QVariant &id,
                      const std::function<QString(int)> &refusal);

} // namespace Books

// "Восстановить" and "Вернуть как было" of the history windows: a deleted journal or maintenance entry brought
// back, a changed one given back its values from before a change, through the entries' write units.
#pragma once

#include <QString>

enum class Role;
class TDataModule6;

namespace HistoryRestore {

// What a recorded action allows: restoring the entry it deleted, returning the entry to its values before it.
enum class Kind { None, Restore, Return };
Kind kindOf(const QString &table, const QString &action);

// Who may bring entries back: full access, as for changing and deleting entries of any date.
bool mayBringBack(Role role);

// Asks first, then brings the entry back from the history's record version of the table; says why when
// refused. True when the entry was written.
bool bringBack(TDataModule6 &dm, const QString &table, qint64 version, int entry, Kind kind);

} // namespace HistoryRestore

// Operation kinds without a window: a kind added, renamed or deleted.
#pragma once

#include "BookRows.h"

#include <QString>

class TDataModule6;

namespace platform {
class Dataset;
}

namespace Kinds {

// The kind of the list's current row as the editor shows it.
Books::ShownRow shown(const platform::Dataset &kinds);

// Adds a kind; a name the book has in any letter case is refused (a Refusal).
void addKind(TDataModule6 &dm, const QString &name);
// Renames a kind; refused (a Refusal) for another kind's name, or once another workstation changed or deleted
// the kind since it was shown.
void renameKind(TDataModule6 &dm, const Books::ShownRow &shown, const QString &name);

// Deletes a kind that no operation has; one that operations have is refused (a Refusal), since the journal and
// the reports read entries through their operation's kind; so are the maintenance works' two fixed kinds,
// which their entries name.
void deleteKind(TDataModule6 &dm, int kind);

} // namespace Kinds

// Journal entries as the editor and the journal write them: each add, change, deletion and acceptance
// together with the timesheet days it touches, under the locking rule of the day sync.
#pragma once

#include "DaySync.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

class TDataModule6;

namespace platform {
class Dataset;
}

namespace JournalEntries {

// The values of an entry that the editor shows and writes.
struct Entry {
    int worker = 0;
    int izdel = 0;
    int oper = 0;
    QVariant price; // as the editor writes it (text with a point) or as the journal read it
    int quantity = 0;
    int rejects = 0;
    QDate date;
    int smena = 0;
    int colour = 0;
    int hours = 0;
};

// The entry a row of smena (a journal list's, or the table's own) shows.
Entry entryOf(const platform::Dataset &row);

// A stored entry as the editor read it when it opened, with its acceptance mark when the editor knew it: an
// entry accepted meanwhile elsewhere was accepted as it was, so a change of it is refused like any other.
struct Stored {
    int id = 0;
    Entry entry;
    std::optional<QString> mark = std::nullopt;
};

using DaySync::Outcome;

// Writes a new entry (Duplicate: the same worker, operation, product, date, shift and colour is there) (not yet accepted, entered on the given day) and syncs its day.
Outcome add(TDataModule6 &dm, const Entry &entry, const QDate &entered);
// Rewrites a stored entry if it is still as it was read; syncs its day and the day it left.
Outcome change(TDataModule6 &dm, const Stored &stored, const Entry &entry, const QDate &entered);
// Deletes an entry and syncs the day it was counted in (its own date, shift and worker).
Outcome remove(TDataModule6 &dm, int id);
// Writes the acceptance mark of an entry: "ok" when it was shown as not accepted, else "no".
Outcome toggleAcceptance(TDataModule6 &dm, int id, const QString &shownMark);

} // namespace JournalEntries

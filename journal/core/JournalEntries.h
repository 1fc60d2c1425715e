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

// Brings a deleted entry back from the history: version is the history's record of its deletion. The entry
// returns under its own number with the values it had, written as a new entry is (not yet accepted, entered on
// the given day, the same rules: duplicate position, 24-hour day, closed month, locks), and its restored_from
// names the version, which the history's record of the restore thus holds. Refused (platform::Refusal, with
// the reason) when the record is no deletion of a journal entry, the entry is there again, or its worker,
// operation or product is gone.
Outcome restore(TDataModule6 &dm, qint64 version, const QDate &entered);
// Writes back the values an entry had before a change, version being the history's record of the change,
// as a change is written, restored_from naming the version. Changed when the entry was changed after that
// (as a stale editor is refused), Deleted when it is gone; refused as restore() is, and when the change only
// set or took away the acceptance mark.
Outcome returnToVersion(TDataModule6 &dm, qint64 version, const QDate &entered);

} // namespace JournalEntries

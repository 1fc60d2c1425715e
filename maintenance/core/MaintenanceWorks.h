// Maintenance entries as the editor and the list write them: each write or deletion together with its
// timesheet day, and the monthly recomputation of the average piece rate.
#pragma once

#include "DaySync.h"

#include <QDate>
#include <QVariant>

class TDataModule6;

namespace platform {
class Dataset;
}

namespace MaintenanceWorks {

// What the editor writes into an entry.
struct Entry {
    qint64 nomId = 0; // nomenclature group
    int kind = 0;     // 7777 or 7778
    int worker = 0;
    int hours = 0;
    QVariant rate;    // per hour, exact as the norm holds it
};

// The entry as the list showed it: its id, the timesheet cell its hours were counted in, and the rest of
// what a change must find unchanged.
struct Stored {
    QVariant id;
    int worker = 0;
    int kind = 0;
    QDate date;
    qint64 nomId = 0;
    int hours = 0;
};

using DaySync::Outcome;

// The stored entry a row of fatigue (the list's, or the table's own) shows.
Stored storedOf(const platform::Dataset &row);

// Writes a new entry of the date in the shift and syncs its day. DayOverfull, with nothing written, when the
// worker's day would hold more than 24 hours.
Outcome add(TDataModule6 &dm, const Entry &entry, const QDate &date, int smena);
// Rewrites a stored entry (its date and shift stay) and syncs its day, and the day it left when the change
// moves it to another worker or kind. Changed or Deleted, with nothing written, when the entry is no longer
// as the list showed it; DayOverfull as for a new entry.
Outcome change(TDataModule6 &dm, const Stored &stored, const Entry &entry);
// Deletes a stored entry and sets its day to what remains; Changed or Deleted, with nothing written, when
// the entry is no longer as the list showed it.
Outcome remove(TDataModule6 &dm, const Stored &stored);

// Brings a deleted entry back from the history: version is the history's record of its deletion. The entry
// returns under its own number with its values, date and shift, written as a new entry is (24-hour day,
// closed month, locks), and its restored_from names the version, which the history's record of the restore
// thus holds. Refused (platform::Refusal, with the reason) when the record is no deletion of a maintenance
// entry, the entry is there again, or its worker or nomenclature group is gone.
Outcome restore(TDataModule6 &dm, qint64 version);
// Writes back the values (rate included) an entry had before a change, version being the history's record of
// the change, restored_from naming the version. Changed when the entry was changed after that, Deleted when it
// is gone; refused as restore() is.
Outcome returnToVersion(TDataModule6 &dm, qint64 version);

// Sets the rate of every kind-7778 entry of the month of the date to the worker's pay per journal hour on
// the entry's nomenclature group in that month; 0 when the worker has no journal hours there. Gives the number
// of entries whose rate was computed.
int recomputeAverageRates(TDataModule6 &dm, const QDate &date);

} // namespace MaintenanceWorks

// Which rows of a shown timesheet the changes of other workstations make stale, and their re-read: only the
// rows of the workers the notices name, the whole month when one of them names none.
#pragma once

#include <QList>

#include <array>
#include <functional>

namespace platform {
class Dataset;
struct ChangeNotice;
} // namespace platform

namespace timesheets {

struct StaleRows {
    bool all = false;     // the whole list is to be read again
    QList<int> workers;   // else the rows of these workers

    bool none() const { return !all && workers.isEmpty(); }
};

// The time timesheet of a month, its three shifts' lists at once (the data module's timesheetQuery): a list
// holds the month's timesheet rows of its shift of the workers with journal entries in the month, with the
// pay of those entries in every shift. shows(shift, worker) tells whether a list shows a worker now: an entry
// changes the rows of its worker where they are shown, and only a worker shown nowhere may be new to the month
// and so come into any list.
std::array<StaleRows, 3> staleShiftRows(const QList<platform::ChangeNotice> &notices, int year, int month,
                                        const std::function<bool(int shift, int worker)> &shows);

// The monthly timesheet of one kind of work (0 piece work, 7777 maintenance works, 7778 works at the average
// piece rate): the month's timesheet rows of the kind, with the hours and pay of the worker's journal
// entries (piece work) or maintenance entries of the kind.
StaleRows staleKindRows(const QList<platform::ChangeNotice> &notices, int year, int month, int kind);

// Whether an open list shows a row of the worker (held in workerField).
bool shownWorker(const platform::Dataset &rows, const QString &workerField, int worker);

// Reads the stale rows of an open list again: the workers' rows found by the key field that holds the
// worker, or the whole list.
void rereadStale(platform::Dataset &rows, const QString &workerField, const StaleRows &stale);

} // namespace timesheets

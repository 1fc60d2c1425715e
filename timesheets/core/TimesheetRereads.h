// Which rows of a shown timesheet the changes of other workstations make stale, and their re-read: only the
// rows of the workers the notices name, the whole month when one of them names none.
#pragma once

#include <QList>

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

// The time timesheet of one shift of a month (the data module's timesheetQuery): its rows are the month's
// timesheet rows of the shift, with the pay of the worker's journal entries of the month in every shift.
StaleRows staleShiftRows(const QList<platform::ChangeNotice> &notices, int year, int month, int shift);

// The monthly timesheet of one kind of work (0 piece work, 7777 maintenance works, 7778 works at the average
// piece rate): the month's timesheet rows of the kind, with the hours and pay of the worker's journal
// entries (piece work) or maintenance entries of the kind.
StaleRows staleKindRows(const QList<platform::ChangeNotice> &notices, int year, int month, int kind);

// Reads the stale rows of an open list again: the workers' rows found by the key field that holds the
// worker, or the whole list.
void rereadStale(platform::Dataset &rows, const QString &workerField, const StaleRows &stale);

} // namespace timesheets

#include "TimesheetRereads.h"

#include "ChangeFeed.h"
#include "Dataset.h"

using platform::ChangeNotice;

namespace timesheets {

namespace {

void add(StaleRows &stale, const ChangeNotice &n)
{
    if (!n.worker)
        stale.all = true;
    else if (!stale.workers.contains(*n.worker))
        stale.workers << *n.worker;
}

StaleRows finished(StaleRows stale)
{
    if (stale.all)
        stale.workers.clear();
    return stale;
}

} // namespace

StaleRows staleShiftRows(const QList<ChangeNotice> &notices, int year, int month, int shift)
{
    StaleRows stale;
    for (const ChangeNotice &n : notices) {
        if (n.anything()) {
            stale.all = true;
        } else if (n.year != year || n.month != month) {
            continue;
        } else if (n.table == "h_tabel") {
            // A row of another shift, or of the maintenance works (no shift), is not in the list.
            if (!n.worker || n.shift == shift)
                add(stale, n);
        } else if (n.table == "smena") {
            add(stale, n);
        }
    }
    return finished(stale);
}

StaleRows staleKindRows(const QList<ChangeNotice> &notices, int year, int month, int kind)
{
    StaleRows stale;
    const QString entries = kind == 0 ? "smena" : "fatigue";
    for (const ChangeNotice &n : notices) {
        if (n.anything()) {
            stale.all = true;
        } else if (n.year != year || n.month != month) {
            continue;
        } else if (n.table == "h_tabel" || n.table == entries) {
            if (!n.worker || !n.kind || *n.kind == kind || n.table == "smena")
                add(stale, n);
        }
    }
    return finished(stale);
}

void rereadStale(platform::Dataset &rows, const QString &workerField, const StaleRows &stale)
{
    if (!rows.isOpen() || stale.none())
        return;
    if (stale.all)
        rows.reopen(true);
    else
        rows.rereadRows(workerField, stale.workers);
}

} // namespace timesheets

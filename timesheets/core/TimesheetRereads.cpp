/*
 * Turns other workstations' change notices into the rows each shown timesheet must read again,
 * then re-reads them. A notice naming a worker adds that worker once; a notice naming none marks
 * the whole list. staleShiftRows and staleKindRows sort notices by table and month, shownWorker
 * can serve as the shows test, and rereadStale applies the result.
 */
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

// With all set the worker list is dropped, so rereadStale takes the whole-list branch.
StaleRows finished(StaleRows stale)
{
    if (stale.all)
        stale.workers.clear();
    return stale;
}

} // namespace

std::array<StaleRows, 3> staleShiftRows(const QList<ChangeNotice> &notices, int year, int month,
                                        const std::function<bool(int shift, int worker)> &shows)
{
    std::array<StaleRows, 3> stale;
    auto everywhere = [&](const ChangeNotice &n) {
        for (StaleRows &list : stale)
            add(list, n);
    };
    for (const ChangeNotice &n : notices) {
        if (n.anything()) {
            everywhere(n);
        } else if (n.year != year || n.month != month) {
            // Notices of other months change no list, nor do notices of tables other than h_tabel
            // and smena.
            continue;
        } else if (n.table == "h_tabel") {
            // A row of a shift's list; a row of the maintenance works (no shift) is in none.
            if (!n.worker)
                everywhere(n);
            else if (n.shift >= 1 && n.shift <= 3)
                add(stale[n.shift - 1], n);
        } else if (n.table == "smena") {
            // An entry marks every list showing its worker: worker 5 shown in shifts 1 and 3 goes
            // to stale[0] and stale[2]. A worker shown nowhere, or no worker, goes to all three.
            bool shown = false;
            for (int shift = 1; shift <= 3; ++shift) {
                if (n.worker && shows(shift, *n.worker)) {
                    add(stale[shift - 1], n);
                    shown = true;
                }
            }
            if (!shown)
                everywhere(n);
        }
    }
    for (StaleRows &list : stale)
        list = finished(list);
    return stale;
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
            // For kinds 7777 and 7778 entries is "fatigue", so journal entries reach only kind 0,
            // where they count whatever their kind.
            if (!n.worker || !n.kind || *n.kind == kind || n.table == "smena")
                add(stale, n);
        }
    }
    return finished(stale);
}

bool shownWorker(const platform::Dataset &rows, const QString &workerField, int worker)
{
    const int column = rows.fieldIndex(workerField);
    // A missing field gives column -1 and ends the loop at once, so the result is false; null
    // cells never match.
    for (int row = 0; column >= 0 && row < rows.recordCount(); ++row)
        if (const QVariant v = rows.valueAt(row, column); !v.isNull() && v.toInt() == worker)
            return true;
    return false;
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

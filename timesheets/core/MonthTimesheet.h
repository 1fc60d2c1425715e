// The monthly hours timesheet without a window: the month's calendar, its rebuild from the journal and
// the spreadsheet of its monthly summary.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class TDataModule6;

namespace platform {
class Dataset;
}

namespace timesheets {

// "Январь" to "Декабрь": the month lists of the timesheet windows and the printed timesheet's title.
extern const QStringList MonthNames;
// A month as the timesheet windows name it and its workbook is headed: "Март 2024".
QString monthTitle(int year, int month);

// The monthly summary of the hours timesheet (the printed timesheet and its workbook): per worker the
// hours of each day over all rows, sd1..sd31; parameters :mnth and :yea.
extern const char *const MonthSummarySql;

// The first day of the month, and of the month after it (1 January of the next year for December).
QDate monthStart(int year, int month);
QDate nextMonthStart(int year, int month);

// How a day column of a month's timesheet looks: a working day, a Saturday or Sunday (red), or a day
// the month does not have (29 to 31 of short months).
enum class DayKind { Workday, Weekend, PastEnd };
DayKind dayKind(int year, int month, int day);

// Rewrites the journal rows of a month's hours timesheet from the journal: one row per shift and worker
// found in the month's entries, overtime too, each day the total hours of that day's entries (0 for entries
// without hours, empty for a day without entries). Maintenance rows are kept. One transaction under the
// month-wide lock: other workstations' saves of the month wait for it, and a failure leaves the month as it
// was. progress(done, steps) runs before the first step and after each.
// Returns the number of timesheet rows deleted, changed or added: 0 for a month that already agrees, which a
// closed month's may (a closed month whose timesheet differs is refused, with nothing written).
int rebuildMonth(TDataModule6 &dm, int month, int year, const std::function<void(int done, int steps)> &progress);
// What a rebuild that wrote that many rows did, in a sentence: "Табель за Март 2024 уже совпадает с журналом."
QString rebuildNote(int year, int month, int written);

// Writes the monthly summary (the printed timesheet's H_Tabel) of a month into a new workbook and shows
// it: the heading ("Март 2024"), the day titles, then one row a worker with the hours of each day and
// their total, all as numbers. progress(written, rows) runs before the first row and after each row.
// False when no workbook could be made (the user has been told).
bool exportMonthSummary(TDataModule6 &dm, int month, int year, const QString &heading,
                        const std::function<void(int written, int rows)> &progress);

} // namespace timesheets

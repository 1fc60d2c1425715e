// The timesheet queries, made from one template: the day columns d1..d31, the money type and the hour price
// are written once here, so a change of them reaches every timesheet at once.
#pragma once

#include <QString>

namespace sql {

// The time timesheet of one shift (1, 2 or 3): per worker the shift's hours of the month (empty days as 0),
// the month's pay from the journal and its price of one hour. Parameters mnth, yea, date1, date2.
QString shiftTimesheet(int shift);

// The monthly timesheet of a kind of rows of the hours timesheet: per worker the day cells summed over the
// kind's rows, with the month's hours, pay and hour price read from the kind's own entries. Parameters
// d_date1 to d_date6, i_year, i_month.
enum class MonthKind { PieceWork, MaintenanceWorks, AverageRateWorks };
QString monthTimesheet(MonthKind kind);

} // namespace sql

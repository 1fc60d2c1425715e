#include "MonthTimesheet.h"

#include "DaySync.h"
#include "Office.h"
#include "Unit6.h"

using platform::Dataset;
using platform::Params;

namespace timesheets {

namespace {

// Only the rows the rebuild writes anew go: the journal's (i_type 0), not the maintenance works'.
const char *const ClearJournalRows = "delete from accounts_dep.h_tabel where month=:month and year=:year and i_type=0";

// The shifts that have entries in the month (from :first, before :next); an entry without a worker or a
// shift belongs to no timesheet row.
const char *const MonthShifts = R"(select distinct smena from accounts_dep.smena where data>=:first and data<:next and smena is not null and w_id is not null order by smena)";

// One shift's rows of the month at once: the hours of each day summed per worker, then spread over d1..d31.
QString shiftRowsSql()
{
    QStringList columns, days;
    for (int day = 1; day <= 31; ++day) {
        columns << QString("d%1").arg(day);
        days << QString("max(tim) filter (where day=%1)").arg(day);
    }
    return QString(R"(with days as (
  select w_id, extract(day from data)::int as day, coalesce(sum(time),0) as tim
  from accounts_dep.smena
  where data>=:first and data<:next and smena=:smena and w_id is not null
  group by w_id, data)
insert into accounts_dep.h_tabel(smena, w_id, month, year, %1)
select :smena, w_id, :month, :year, %2
from days group by w_id)")
        .arg(columns.join(", "), days.join(", "));
}

} // namespace

QDate monthStart(int year, int month)
{
    return QDate(year, month, 1);
}

QDate nextMonthStart(int year, int month)
{
    return month == 12 ? QDate(year + 1, 1, 1) : QDate(year, month + 1, 1);
}

DayKind dayKind(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return DayKind::PastEnd;
    return date.dayOfWeek() >= Qt::Saturday ? DayKind::Weekend : DayKind::Workday;
}

void rebuildMonth(TDataModule6 &dm, int month, int year, const std::function<void(int, int)> &progress)
{
    Params period;
    period.set("month", month);
    period.set("year", year);
    period.set("first", monthStart(year, month));
    period.set("next", nextMonthStart(year, month));

    platform::Transaction tx(dm.ADO_DB);
    DaySync::lockMonth(dm, year, month);
    Dataset shifts(dm.ADO_DB, MonthShifts);
    shifts.params() = period;
    shifts.open();
    const int steps = shifts.recordCount() + 1;
    progress(0, steps);
    platform::execute(dm.ADO_DB, ClearJournalRows, period);
    progress(1, steps);
    static const QString ShiftRows = shiftRowsSql();
    int done = 1;
    for (shifts.first(); !shifts.eof(); shifts.next()) {
        Params shift = period;
        shift.set("smena", shifts.toInt("smena"));
        platform::execute(dm.ADO_DB, ShiftRows, shift);
        progress(++done, steps);
    }
    tx.commit();
}

bool exportMonthSummary(Dataset &H_Tabel, int month, int year, const QString &heading,
                        const std::function<void(int, int)> &progress)
{
    H_Tabel.close();
    H_Tabel.setParam("mnth", month);
    H_Tabel.setParam("yea", year);
    H_Tabel.open();
    if (ExcelOpen("Табель " + heading) == -1) {
        H_Tabel.close();
        return false;
    }
    ExcelSetVisible(false);
    const int rows = H_Tabel.recordCount();
    progress(0, rows);
    H_Tabel.first();
    ExcelWriteCellFmt(1, 1, 1, heading, true, true, true);
    ExcelWriteCellFmt(1, 1, 2, "Фамилия И.О.", true, true, true);
    for (int day = 1; day <= 31; ++day)
        ExcelWriteCellFmt(1, day + 1, 2, QString::number(day), false, true, true);
    ExcelWriteCellFmt(1, 33, 2, "Итого", true, true, true);
    // Hours go as plain digits, so the spreadsheet takes them as numbers; an empty day is 0.
    for (int written = 0; !H_Tabel.eof();) {
        const int row = written + 3;
        ExcelWriteCellFmt(1, 1, row, H_Tabel.text("fio"), true, true, false);
        int total = 0;
        for (int day = 1; day <= 31; ++day) {
            const int hours = H_Tabel.toInt(QString("sd%1").arg(day));
            total += hours;
            ExcelWriteCellFmt(1, day + 1, row, QString::number(hours), false, true, false);
        }
        ExcelWriteCellFmt(1, 33, row, QString::number(total), false, true, false);
        H_Tabel.next();
        progress(++written, rows);
    }
    ExcelSetVisible(true);
    H_Tabel.close();
    return true;
}

} // namespace timesheets

#include "MonthTimesheet.h"

#include "DaySync.h"
#include "Office.h"
#include "Unit6.h"

using platform::Dataset;

namespace sql {
const char *const dt = " select smena, w_id, sum(time) as tim from accounts_dep.smena where data=:data group by smena,w_id;";
} // namespace sql

namespace timesheets {

namespace {

// Only the rows the rebuild writes anew go: the journal's (i_type 0), not the maintenance works'.
const char *const ClearJournalRows = "delete from accounts_dep.h_tabel where month=:month and year=:year and i_type=0";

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

void rebuildMonth(TDataModule6 &dm, Dataset &dt, int month, int year, const std::function<void(int)> &progress)
{
    platform::Transaction tx(dm.ADO_DB);
    dm.DelSmena.setSql(ClearJournalRows);
    dm.DelSmena.params() = {};
    dm.DelSmena.setParam("month", month);
    dm.DelSmena.setParam("year", year);
    dm.DelSmena.exec();
    const int days = monthStart(year, month).daysInMonth();
    for (int day = 1; day <= days; ++day) {
        const QDate date(year, month, day);
        dt.close();
        dt.setParam("data", date);
        dt.open();
        for (dt.first(); !dt.eof(); dt.next()) {
            // An entry without a worker or a shift belongs to no timesheet row. Entries without hours count
            // as 0 hours, as the day sync counts them.
            if (dt.value("w_id").isNull() || dt.value("smena").isNull())
                continue;
            DaySync::journalStore(dm, dt.toInt("w_id"), dt.toInt("smena"), date, dt.toInt("tim"));
            progress(day);
        }
        dt.close();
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

#include "MonthTimesheet.h"

#include "DaySync.h"
#include "Office.h"
#include "Unit6.h"

using platform::Dataset;
using platform::Params;

namespace timesheets {

const QStringList MonthNames{"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                             "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

// One row per worker: grouped by the worker as well as by the name, so that namesakes keep their own hours.
const char *const MonthSummarySql = R"(select person.s_caption fio,sum(d1) as sd1,sum(d2) as sd2,sum(d3) as sd3,sum(d4) as sd4,
sum(d5) as sd5,sum(d6) as sd6,sum(d7) as sd7,sum(d8) as sd8,sum(d9) as sd9,
sum(d10) as sd10,sum(d11) as sd11,sum(d12) as sd12,sum(d13) as sd13,
sum(d14) as sd14,sum(d15) as sd15,sum(d16) as sd16,sum(d17) as sd17,
sum(d18) as sd18,sum(d19) as sd19,sum(d20) as sd20,sum(d21) as sd21,
sum(d22) as sd22,sum(d23) as sd23,sum(d24) as sd24,sum(d25) as sd25,
sum(d26) as sd26,sum(d27) as sd27,sum(d28) as sd28,sum(d29) as sd29,
sum(d30) as sd30,sum(d31) as sd31 from accounts_dep.h_tabel, cmn_contractor.person person where
h_tabel.w_id=person.s_code::t_integer and month=:mnth and
year=:yea group by fio, h_tabel.w_id order by fio, h_tabel.w_id)";

namespace {

// The rebuild writes only what differs from the journal: a month already right costs no write, no history
// record and no change notice to the other workstations.

// The shifts that have entries in the month (from :first, before :next); an entry without a worker or a
// shift belongs to no timesheet row.
const char *const MonthShifts = R"(select distinct smena from accounts_dep.smena where data>=:first and data<:next and smena is not null and w_id is not null order by smena)";

// The number of timesheet rows a step of the rebuild deleted, changed or added.
int rowsWritten(TDataModule6 &dm, const QString &sql, const Params &params)
{
    Dataset step(dm.ADO_DB, sql);
    step.params() = params;
    step.open();
    return step.toInt("n");
}

} // namespace

QString rebuildNote(int year, int month, int written)
{
    const QString title = monthTitle(year, month);
    return written == 0 ? QString("Табель за %1 уже совпадает с журналом.").arg(title)
                        : QString("Табель за %1 перестроен: исправлено строк — %2.").arg(title).arg(written);
}

QString monthTitle(int year, int month)
{
    return MonthNames.value(month - 1) + " " + QString::number(year);
}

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

int rebuildMonth(TDataModule6 &dm, int month, int year, const std::function<void(int, int)> &progress)
{
    Params period;
    period.set("month", month);
    period.set("year", year);
    period.set("first", monthStart(year, month));
    period.set("next", nextMonthStart(year, month));

    platform::Transaction tx(dm.ADO_DB);
    // A closed month is not refused at once: its timesheet may be found right, and then nothing is written.
    DaySync::lockMonth(dm, year, month, DaySync::ClosedMonth::Allow);
    Dataset shifts(dm.ADO_DB, MonthShifts);
    shifts.params() = period;
    shifts.open();
    const int steps = shifts.recordCount() + 1;
    progress(0, steps);
    // The rows are written by the database's functions, which only the full-access group may call: the
    // journal's rows of a shift without entries in the month go, then each shift's rows are made to agree.
    Params yearMonth;
    yearMonth.set("year", year);
    yearMonth.set("month", month);
    int written = rowsWritten(dm, "select accounts_dep.rebuild_month_drop_idle(:year, :month) as n", yearMonth);
    progress(1, steps);
    int done = 1;
    for (shifts.first(); !shifts.eof(); shifts.next()) {
        Params shift = yearMonth;
        shift.set("smena", shifts.toInt("smena"));
        written += rowsWritten(dm, "select accounts_dep.rebuild_month_shift(:year, :month, :smena) as n", shift);
        progress(++done, steps);
    }
    // Rows written into a closed month: the lock asked again refuses it, and the transaction undoes them (the
    // database's own guard refuses the first of them already).
    if (written > 0)
        DaySync::lockMonth(dm, year, month);
    tx.commit();
    return written;
}

bool exportMonthSummary(TDataModule6 &dm, int month, int year, const QString &heading,
                        const std::function<void(int, int)> &progress)
{
    Dataset H_Tabel(dm.ADO_DB, MonthSummarySql);
    H_Tabel.setParam("mnth", month);
    H_Tabel.setParam("yea", year);
    H_Tabel.open();
    if (ExcelOpen("Табель " + heading) == -1)
        return false;
    ExcelSetVisible(false);
    const int rows = H_Tabel.recordCount();
    progress(0, rows);
    H_Tabel.first();
    ExcelWriteCellFmt(1, 1, 1, heading, true, true, true);
    ExcelWriteCellFmt(1, 1, 2, "Фамилия И.О.", true, true, true);
    for (int day = 1; day <= 31; ++day)
        ExcelWriteCellFmt(1, day + 1, 2, QString::number(day), false, true, true);
    ExcelWriteCellFmt(1, 33, 2, "Итого", true, true, true);
    QStringList dayColumns;
    for (int day = 1; day <= 31; ++day)
        dayColumns << QString("sd%1").arg(day);
    // Hours go as plain digits, so the spreadsheet takes them as numbers; an empty day is 0.
    for (int written = 0; !H_Tabel.eof();) {
        const int row = written + 3;
        ExcelWriteCellFmt(1, 1, row, H_Tabel.text("fio"), true, true, false);
        int total = 0;
        for (int day = 1; day <= 31; ++day) {
            const int hours = H_Tabel.toInt(dayColumns[day - 1]);
            total += hours;
            ExcelWriteCellFmt(1, day + 1, row, QString::number(hours), false, true, false);
        }
        ExcelWriteCellFmt(1, 33, row, QString::number(total), false, true, false);
        H_Tabel.next();
        progress(++written, rows);
    }
    ExcelSetVisible(true);
    return true;
}

} // namespace timesheets

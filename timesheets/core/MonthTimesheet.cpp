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

// The journal's rows (i_type 0, not the maintenance works') of a shift that has no entry in the month, and
// those without a shift.
const char *const DropIdleShiftRows = R"(delete from accounts_dep.h_tabel h where month=:month and year=:year and i_type=0
and not exists (select 1 from accounts_dep.smena s where s.data>=:first and s.data<:next and s.smena=h.smena and s.w_id is not null))";

// The shifts that have entries in the month (from :first, before :next); an entry without a worker or a
// shift belongs to no timesheet row.
const char *const MonthShifts = R"(select distinct smena from accounts_dep.smena where data>=:first and data<:next and smena is not null and w_id is not null order by smena)";

// One shift's rows of the month at once: the hours of each day summed per worker and spread over d1..d31
// ("wanted"); of the journal's rows each worker keeps one ("kept", the oldest), updated where a day differs;
// the others go, and a worker without a row gets one. Gives the number of rows it wrote.
QString shiftRowsSql()
{
    QStringList columns, days, current, set, from;
    for (int day = 1; day <= 31; ++day) {
        const QString d = QString("d%1").arg(day);
        columns << d;
        days << QString("max(tim) filter (where day=%1) as %2").arg(day).arg(d);
        current << "h." + d;
        set << QString("%1=w.%1").arg(d);
        from << "w." + d;
    }
    return QString(R"(with days as (
  select w_id, extract(day from data)::int as day, coalesce(sum(time),0) as tim
  from accounts_dep.smena
  where data>=:first and data<:next and smena=:smena and w_id is not null
  group by w_id, data),
wanted as (
  select w_id, %2 from days group by w_id),
kept as (
  select distinct on (w_id) id, w_id from accounts_dep.h_tabel
  where month=:month and year=:year and smena=:smena and i_type=0 and w_id in (select w_id from wanted)
  order by w_id, id),
dropped as (
  delete from accounts_dep.h_tabel
  where month=:month and year=:year and smena=:smena and i_type=0 and id not in (select id from kept)
  returning 1),
changed as (
  update accounts_dep.h_tabel h set %4
  from kept k join wanted w using (w_id)
  where h.id=k.id and (%3) is distinct from (%5)
  returning 1),
added as (
  insert into accounts_dep.h_tabel(smena, w_id, month, year, %1)
  select :smena, w.w_id, :month, :year, %5
  from wanted w where w.w_id not in (select w_id from kept)
  returning 1)
select (select count(*) from dropped) + (select count(*) from changed) + (select count(*) from added) as written)")
        .arg(columns.join(", "), days.join(", "), current.join(", "), set.join(", "), from.join(", "));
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
    int written = platform::execute(dm.ADO_DB, DropIdleShiftRows, period);
    progress(1, steps);
    static const QString ShiftRows = shiftRowsSql();
    Dataset rows(dm.ADO_DB, ShiftRows);
    int done = 1;
    for (shifts.first(); !shifts.eof(); shifts.next()) {
        rows.params() = period;
        rows.setParam("smena", shifts.toInt("smena"));
        rows.reopen();
        written += rows.toInt("written");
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

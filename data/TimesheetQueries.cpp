#include "TimesheetQueries.h"

#include <algorithm>
#include <initializer_list>

namespace sql {

namespace {

// The money a timesheet sums and shows: a month's pay of one worker needs more than 10 digits.
const QString Money = "::numeric(15,2)";

// The day columns d1..d31, each as `each` writes it, joined by `separator`; a line ends after each day of
// `lineEnds`.
template <typename Each>
QString dayColumns(Each each, const QString &separator, std::initializer_list<int> lineEnds)
{
    QString text;
    for (int day = 1; day <= 31; ++day) {
        text += each(QString::number(day));
        if (day == 31)
            break;
        text += separator;
        if (std::find(lineEnds.begin(), lineEnds.end(), day) != lineEnds.end())
            text += "\n";
    }
    return text;
}

// ---- The time timesheet of a shift -------------------------------------------------------------------------

// The hours of the timesheet row, empty days as 0.
QString rowHours()
{
    return "(" + dayColumns([](const QString &d) { return "coalesce(d" + d + ",0)"; }, "+", {10, 20, 30}) + ")";
}

// ---- The monthly timesheets --------------------------------------------------------------------------------

// The price of one hour: the pay divided by the hours, 0 without hours.
QString hourPrice(const QString &hours, const QString &pay, const QString &divisor)
{
    return "case when coalesce(" + hours + ",0)" + Money + "=0 then 0 else coalesce(" + pay + "/" + divisor + ",0)" +
           Money + " end";
}

// The month's hours, pay and hour price of a worker from the journal.
QString journalMonth()
{
    const QString journal = "from accounts_dep.smena s where s.data<:d_date%1 and s.data>=:d_date%2 and s.w_id=p.id)";
    return "(select sum(s.time) " + journal.arg(1).arg(2) + " i_time,\n" +
           "(select sum((s.kol_vo-s.brak)*s.cena)" + Money + journal.arg(3).arg(4) + " f_price,\n" +
           "(select " + hourPrice("sum(s.time)", "sum((s.kol_vo-s.brak)*s.cena)", "sum(time)") + " " +
           journal.arg(5).arg(6) + " average_price,\n";
}

// The same from the maintenance works of a kind.
QString maintenanceMonth(int kind)
{
    const QString works = QString("from accounts_dep.fatigue f where f.d_date<:d_date%1 and f.d_date>=:d_date%2 and "
                                  "f.id_p=p.id and f.id_o=%3)")
                              .arg("%1", "%2", QString::number(kind));
    return "(select sum(f.cnt) " + works.arg(1).arg(2) + " i_time,\n" +
           "(select sum(f.cnt*f.price)" + Money + " " + works.arg(3).arg(4) + " f_price,\n" +
           "(select " + hourPrice("sum(f.cnt)", "sum((f.cnt*f.price))", "sum(f.cnt)") + " \n" +
           works.arg(5).arg(6) + " average_price,\n";
}

QString monthTimesheet(const QString &month, const QString &rowKind)
{
    return "select p.s_caption fio, p.id,h.i_type,\n" + month +
           dayColumns([](const QString &d) { return "sum(coalesce(h.d" + d + ",0)) d" + d; }, ",",
                      {5, 10, 15, 20, 25}) +
           "\n"
           "from  cmn_contractor.person p, accounts_dep.h_tabel h\n"
           "where h.year=:i_year and h.month=:i_month and h.w_id=p.id and " +
           rowKind +
           "\n"
           "group by p.id, p.s_caption, h.i_type\n"
           "order by fio";
}

} // namespace

QString shiftTimesheet(int shift)
{
    const QString hours = rowHours();
    const QString pay = "sum(s.cena*(kol_vo-brak))";
    return "select person.s_caption fio, \n" + hours + " as summ, \n" + "case when " + hours + "=0 then 0 else\n(" +
           pay + "/" + hours + ") end " + Money + " as average_price, " + pay + Money + " as cena_all,\n" +
           "h_tabel.* \n"
           "from accounts_dep.h_tabel, cmn_contractor.person, accounts_dep.smena s where \n"
           "h_tabel.w_id=person.s_code::integer and h_tabel.smena=" +
           QString::number(shift) +
           " and month=:mnth and s.w_id = h_tabel.w_id and\n"
           "h_tabel.year=:yea and s.data >=:date1 and s.data <:date2\n"
           "group by person.s_caption,h_tabel.w_id,h_tabel.month,h_tabel.year,h_tabel.smena,h_tabel.id \n"
           "order by fio";
}

QString monthTimesheet(MonthKind kind)
{
    switch (kind) {
    case MonthKind::MaintenanceWorks:
        return monthTimesheet(maintenanceMonth(7777), "(i_type=7777)");
    case MonthKind::AverageRateWorks:
        return monthTimesheet(maintenanceMonth(7778), "i_type=7778");
    case MonthKind::PieceWork:
        break;
    }
    return monthTimesheet(journalMonth(), "i_type=0");
}

} // namespace sql

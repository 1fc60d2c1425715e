/*
 * Reads a month's overview from four queries that each cover the month before and the month
 * together, and turns its figures into the texts of the page. prepared() closes each query and
 * sets :from, :first and :to, plus :kinds on the rejects query. read() opens them and sorts every
 * row by its date into the month's Figures and Days, or into the previous month's Figures, then
 * closes them again. figureTexts() formats each figure with its change against the month before
 * through changeText and signedText, in the current locale. Money travels as whole kopecks,
 * multiplied by 100 and cast to bigint in the SQL, until moneyText divides it back for display.
 */
#include "MonthOverview.h"

#include "AccessRoles.h"
#include "Dataset.h"
#include "MonthTimesheet.h"

#include <QLocale>

#include <cmath>
#include <functional>

namespace overview {

namespace {

// Every query takes :from (the first day of the month before), :first (of the month) and :to (of the month
// after) and reads both months at once.

// The journal per day and shift.
const char *const JournalDaysSql = R"(select s.data, s.smena,
       coalesce(sum(s.time), 0) as hours,
       (coalesce(sum(round((s.kol_vo - s.brak) * s.cena::numeric, 2)), 0) * 100)::bigint as pay,
       coalesce(sum(s.kol_vo - s.brak) filter (where o.naimen = 0), 0) as finished,
       coalesce(sum(s.kol_vo - s.brak) filter (where o.naimen is distinct from 0), 0) as blanks,
       coalesce(sum(s.brak), 0) as rejects,
       coalesce(sum(s.kol_vo), 0) as quantity,
       count(*) as entries,
       count(*) filter (where s.ok not in ('ok', 'да')) as unaccepted
  from accounts_dep.smena s
  left join accounts_dep.oper o on o.id = s.o_id
 where s.data >= :from and s.data < :to
 group by s.data, s.smena)";

// Maintenance entries per day.
const char *const MaintenanceDaysSql = R"(select f.d_date as data,
       coalesce(sum(f.cnt), 0) as hours,
       (round(coalesce(sum(f.cnt * f.price), 0), 2) * 100)::bigint as pay,
       count(*) as entries
  from accounts_dep.fatigue f
 where f.d_date >= :from and f.d_date < :to and f.id_o in (7777, 7778)
 group by f.d_date)";

// Each worker's pay per month: the journal's, and the maintenance kinds' as their timesheets round them.
const char *const WorkersSql = R"(select w.first_day, w.worker, coalesce(cp.s_caption, ap.fio) as name,
       (sum(w.pay) * 100)::bigint as pay
  from (select date_trunc('month', s.data)::date as first_day, s.w_id as worker,
               coalesce(sum(round((s.kol_vo - s.brak) * s.cena::numeric, 2)), 0) as pay
          from accounts_dep.smena s
         where s.data >= :from and s.data < :to
         group by 1, 2
        union all
        select date_trunc('month', f.d_date)::date, f.id_p::integer,
               round(coalesce(sum(f.cnt * f.price), 0), 2)
          from accounts_dep.fatigue f
         where f.d_date >= :from and f.d_date < :to and f.id_o in (7777, 7778)
         group by 1, 2, f.id_o) w
  left join cmn_contractor.person cp on cp.id = w.worker
  left join accounts_dep.person ap on ap.id = w.worker
 group by w.first_day, w.worker, cp.s_caption, ap.fio
 order by w.first_day, pay desc, name, w.worker)";

// The month's operation kinds with rejects, the largest share first.
const char *const RejectsSql = R"(select v.vid as kind, sum(s.brak) as rejects, sum(s.kol_vo) as quantity
  from accounts_dep.smena s
  join accounts_dep.oper o on o.id = s.o_id
  join accounts_dep.vid_oper v on v.id = o.vid
 where s.data >= :first and s.data < :to
 group by v.id, v.vid
having sum(s.brak) > 0 and sum(s.kol_vo) > 0
 order by sum(s.brak)::numeric / sum(s.kol_vo) desc, sum(s.brak) desc, v.vid
 limit :kinds)";

// Every number the loops below read goes through here as a 64-bit integer; the pay columns already
// arrive in kopecks from the SQL.
qint64 number(const platform::Dataset &q, int row, const char *field)
{
    return q.valueAt(row, field).toLongLong();
}

// A number with its sign, as a change reads: "+12", "-3,5".
QString signedText(const QString &magnitude, bool negative)
{
    // The caller formats the magnitude without a sign, and the locale's own plus or minus sign is
    // put before it.
    return (negative ? QLocale().negativeSign() : QLocale().positiveSign()) + magnitude;
}

// The change of a count or an amount; the relative change beside it when the month before had any.
QString changeText(qint64 now, qint64 before, const std::function<QString(qint64)> &text)
{
    // Example: now 120 and before 100 give a change of 20, which reads "+20 (+20,0 %)" with the
    // locale's decimal separator; now 5 and before 0 give only "+5".
    const qint64 change = now - before;
    if (change == 0)
        return "без изменений";
    // The text function only ever receives the absolute value, so moneyText and count never format
    // a negative amount themselves.
    QString s = signedText(text(change < 0 ? -change : change), change < 0);
    // A month before with zero (or less) gets no percentage, which also keeps the division below
    // from dividing by zero.
    if (before > 0) {
        const double percent = 100.0 * double(change) / double(before);
        s += " (" + signedText(QLocale().toString(std::abs(percent), 'f', 1), percent < 0) + " %)";
    }
    return s;
}

} // namespace

// Holds the four datasets on one connection; all() lists them so that prepared() and read() treat
// every query alike.
struct MonthOverviewQueries::Queries {
    explicit Queries(platform::Connection &c)
        : journalDays(c, JournalDaysSql), maintenanceDays(c, MaintenanceDaysSql), workers(c, WorkersSql),
          rejects(c, RejectsSql)
    {
    }
    QList<platform::Dataset *> all() { return {&journalDays, &maintenanceDays, &workers, &rejects}; }

    platform::Dataset journalDays, maintenanceDays, workers, rejects;
};

MonthOverviewQueries::MonthOverviewQueries(platform::Connection &connection)
    : q_(std::make_unique<Queries>(connection))
{
}

MonthOverviewQueries::~MonthOverviewQueries() = default;

// Each query is closed before its parameters change, so the next open() runs for the new month;
// :from reaches one month back so that a single read covers both months.
QList<platform::Dataset *> MonthOverviewQueries::prepared(int year, int month)
{
    const QDate first = timesheets::monthStart(year, month);
    for (platform::Dataset *q : q_->all()) {
        q->close();
        q->setParam("from", first.addMonths(-1));
        q->setParam("first", first);
        q->setParam("to", timesheets::nextMonthStart(year, month));
    }
    // Only the rejects query has :kinds, which limits it to MostRejectedKinds rows.
    q_->rejects.setParam("kinds", MostRejectedKinds);
    return q_->all();
}

MonthOverview MonthOverviewQueries::read(int year, int month)
{
    MonthOverview o;
    o.year = year;
    o.month = month;
    const QDate first = timesheets::monthStart(year, month);
    // One Day per calendar day, such as 29 for a leap February, so that dayOf can index a day of
    // the month as date.day() - 1.
    for (int d = 1; d <= first.daysInMonth(); ++d)
        o.days.push_back({.date = first.addDays(d - 1),
                          .weekend = timesheets::dayKind(year, month, d) == timesheets::DayKind::Weekend});
    // The figures of the month (true) or of the month before.
    auto figuresOf = [&](const QDate &date) -> Figures & { return date >= first ? o.figures : o.previous; };
    // The day of this month, or null for the month before.
    auto dayOf = [&](const QDate &date) { return date >= first ? &o.days[date.day() - 1] : nullptr; };

    // prepared() has closed every query already, so open() here reads with this month's
    // parameters.
    const QList<platform::Dataset *> queries = prepared(year, month);
    for (platform::Dataset *q : queries)
        q->open();

    const platform::Dataset &journal = q_->journalDays;
    // The journal gives one row per date and shift: rows before :first count only in previous,
    // while this month's rows also fill their Day.
    for (int row = 0; row < journal.recordCount(); ++row) {
        const QDate date = journal.valueAt(row, "data").toDate();
        Figures &f = figuresOf(date);
        f.entries += int(number(journal, row, "entries"));
        f.unaccepted += int(number(journal, row, "unaccepted"));
        f.hours += number(journal, row, "hours");
        f.rejects += number(journal, row, "rejects");
        f.quantity += number(journal, row, "quantity");
        if (Day *day = dayOf(date)) {
            const int smena = journal.valueAt(row, "smena").toInt();
            // A shift outside 1..JournalShifts still counts in the month's hours, but in none of
            // the day's stacks.
            if (smena >= 1 && smena <= JournalShifts)
                day->shiftHours[smena - 1] += number(journal, row, "hours");
            // Pay and good pieces are added whatever the shift number, so the day's totals include
            // rows that fell outside the stacks.
            day->pay += number(journal, row, "pay");
            day->finished += number(journal, row, "finished");
            day->blanks += number(journal, row, "blanks");
        }
    }

    const platform::Dataset &maintenance = q_->maintenanceDays;
    // Maintenance rows add entries and hours but nothing to unaccepted, rejects or quantity, which
    // their query doesn't return; their hours stay apart from the shifts.
    for (int row = 0; row < maintenance.recordCount(); ++row) {
        const QDate date = maintenance.valueAt(row, "data").toDate();
        Figures &f = figuresOf(date);
        f.entries += int(number(maintenance, row, "entries"));
        f.hours += number(maintenance, row, "hours");
        if (Day *day = dayOf(date)) {
            day->maintenanceHours += number(maintenance, row, "hours");
            day->pay += number(maintenance, row, "pay");
        }
    }

    const platform::Dataset &workers = q_->workers;
    // The SQL has already merged each worker's journal and maintenance pay per month, so each row
    // is one worker: counting rows gives the month's workers, and summing gives the pay fund.
    for (int row = 0; row < workers.recordCount(); ++row) {
        const QDate date = workers.valueAt(row, "first_day").toDate();
        const Kopecks pay = number(workers, row, "pay");
        Figures &f = figuresOf(date);
        ++f.workers;
        f.payFund += pay;
        // Only this month's workers are listed, kept in the query's order: largest pay first, then
        // by name and id.
        if (date >= first)
            o.workers.push_back({workers.valueAt(row, "worker").toInt(), workers.valueAt(row, "name").toString(), pay});
    }

    const platform::Dataset &rejects = q_->rejects;
    // The rejects query starts at :first, so every one of its rows belongs to this month.
    for (int row = 0; row < rejects.recordCount(); ++row)
        o.rejects.push_back({rejects.valueAt(row, "kind").toString(), number(rejects, row, "rejects"),
                             number(rejects, row, "quantity")});

    for (platform::Dataset *q : queries)
        q->close();
    return o;
}

QString MonthOverview::caption() const
{
    return timesheets::monthTitle(year, month);
}

QString MonthOverview::previousCaption() const
{
    // addMonths(-1) carries January back to December of the year before.
    const QDate before = timesheets::monthStart(year, month).addMonths(-1);
    return timesheets::monthTitle(before.year(), before.month());
}

QString moneyText(Kopecks amount)
{
    // Example: 12345678 kopecks reads 123456.78, with two decimals and the locale's own group and
    // decimal separators.
    return QLocale().toString(double(amount) / 100, 'f', 2);
}

QList<FigureText> figureTexts(const MonthOverview &o)
{
    const Figures &now = o.figures, &before = o.previous;
    const auto count = [](qint64 n) { return QLocale().toString(n); };
    QList<FigureText> texts{
        {"Записей", count(now.entries), changeText(now.entries, before.entries, count)},
        {"Не принято", count(now.unaccepted), changeText(now.unaccepted, before.unaccepted, count)},
        {"Рабочих", count(now.workers), changeText(now.workers, before.workers, count)},
        {"Часов", count(now.hours), changeText(now.hours, before.hours, count)},
        {"Фонд оплаты, р.", moneyText(now.payFund), changeText(now.payFund, before.payFund, moneyText)},
    };
    // Rejects in percent of the quantity; their change in percentage points.
    const auto percent = [](double p) { return QLocale().toString(p, 'f', 2); };
    // The change is judged after formatting to two decimals, so a difference smaller than 0.005
    // points reads "без изменений" rather than a signed zero.
    const double change = now.rejectsPercent() - before.rejectsPercent();
    const QString points = percent(std::abs(change));
    texts.push_back({"Брак", percent(now.rejectsPercent()) + " %",
                     points == percent(0) ? QString("без изменений") : signedText(points, change < 0) + " п.п."});
    return texts;
}

Kopecks MonthOverview::averagePay() const
{
    if (figures.workers == 0)
        return 0;
    // Half a kopeck away from zero, as money is rounded.
    const Kopecks n = figures.workers;
    // Adding half the divisor before the truncating division rounds: 1000 kopecks among 3 workers
    // gives 1001 / 3 = 333, 1001 gives 1002 / 3 = 334, and -1001 gives -1002 / 3 = -334.
    return (figures.payFund >= 0 ? figures.payFund + n / 2 : figures.payFund - n / 2) / n;
}

} // namespace overview

bool mayOpenMonthOverview(Role role)
{
    return mayUseAllReports(role);
}

/*
 * Sets up shared data for the workstation load test and gives one workstation's random mix of
 * writes through the journal and maintenance write units. It also provides a loop of month
 * rebuilds and a final check of the timesheet against the entries. prepareFloor runs first, and
 * work and rebuild then share only its Floor, each on its own data module. inspect runs once the
 * threads are joined. It counts h_tabel rows that repeat a key, and day cells that differ from the
 * sum of smena.time or fatigue.cnt for that worker, shift or kind and day.
 */
#include "Workshop.h"

#include "JournalEntries.h"
#include "MaintenanceWorks.h"
#include "MonthTimesheet.h"
#include "Unit6.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <random>
#include <set>

using platform::Dataset;
using platform::Params;

namespace workshop {

namespace {

// Runs an insert ... returning id as a query and reads the returned id column.
int insertReturningId(TDataModule6 &dm, const QString &sql, const Params &params = {})
{
    Dataset q(dm.ADO_DB, sql);
    q.params() = params;
    q.open();
    return q.value("id").toInt();
}

// Picks one row of a list, or none when it is empty.
template <typename Random>
bool pickRow(Dataset &rows, Random &random)
{
    // Reopened on each pick, so that rows added or deleted meanwhile by other workstations are
    // seen.
    rows.close();
    rows.open();
    if (rows.isEmpty())
        return false;
    // Record numbers start at 1: with 5 rows and random() 12, 12 % 5 = 2 selects record 3.
    rows.setRecNo(int(random() % rows.recordCount()) + 1);
    return true;
}

// Every day cell of the timesheet beside the sum of its entries; a row that disagrees counts.
const char *const WrongCells = R"(
with cells as (
  select h.w_id, h.smena, h.i_type, make_date(h.year, h.month, d.day) as day, (array[h.d1,h.d2,h.d3,h.d4,h.d5,h.d6,h.d7,h.d8,h.d9,h.d10,h.d11,h.d12,h.d13,h.d14,h.d15,h.d16,h.d17,h.d18,h.d19,h.d20,h.d21,h.d22,h.d23,h.d24,h.d25,h.d26,h.d27,h.d28,h.d29,h.d30,h.d31])[d.day] as hours
  from accounts_dep.h_tabel h cross join generate_series(1, 31) d(day)
  where d.day <= extract(day from make_date(h.year, h.month, 1) + interval '1 month - 1 day')),
journal as (
  select w_id, smena, data as day, sum(coalesce(time, 0)) as hours from accounts_dep.smena group by w_id, smena, data),
maintenance as (
  select id_p as w_id, id_o as kind, d_date as day, sum(coalesce(cnt, 0)) as hours from accounts_dep.fatigue group by id_p, id_o, d_date)
select
  (select count(*) from (select * from cells where i_type = 0) c full join journal j
     on c.w_id = j.w_id and c.smena = j.smena and c.day = j.day
   where coalesce(c.hours, 0) <> coalesce(j.hours, 0))
+ (select count(*) from (select * from cells where i_type <> 0) c full join maintenance m
     on c.w_id = m.w_id and c.i_type = m.kind and c.day = m.day
   where coalesce(c.hours, 0) <> coalesce(m.hours, 0)) as wrong)";

// Counts groups of h_tabel rows sharing worker, shift, kind, month and year; zero when each key
// appears once.
const char *const DuplicateRows = R"(
select count(*) as duplicates from (
  select 1 from accounts_dep.h_tabel group by w_id, smena, i_type, month, year having count(*) > 1) d)";

} // namespace

Floor prepareFloor(TDataModule6 &dm, int workers)
{
    Floor floor;
    for (int n = 1; n <= workers; ++n) {
        Params p;
        p.set("fio", QString("Рабочий %1 «смены»").arg(n));
        floor.workers << insertReturningId(
            dm, "insert into accounts_dep.person(fio, s_staffpos_hl) values (:fio, '') returning id", p);
    }
    floor.product = insertReturningId(dm, "insert into cmn_gds_and_srv.gds_and_srv(s_caption, s_description, "
                                          "id_msm_bs, massa) values ('Щит 18х600', '', 6, 1) returning id");
    const int kind = insertReturningId(dm, "insert into accounts_dep.vid_oper(vid) values ('Шлифовка') returning id");
    Params op;
    op.set("vid", kind);
    op.set("i_id", floor.product);
    floor.operation = insertReturningId(
        dm, "insert into accounts_dep.oper(vid, naimen, i_id, cena_new) values (:vid, 0, :i_id, 0) returning id", op);
    Params norm;
    norm.set("o_id", floor.operation);
    platform::execute(dm.ADO_DB, "insert into accounts_dep.norm(o_id, norma, price, prize) values (:o_id, 100, 2.5, 0)",
                      norm);
    // The smallest classifier item of level 2. With none, min gives null and the group reads as 0.
    Dataset group(dm.ADO_DB, "select min(id) as id from cmn_classifier.item where id_level=2");
    group.open();
    floor.group = group.value("id").toLongLong();
    // Around the month's turn, and enough of them that the workers' days seldom fill up to the 24 hours a
    // day holds: a full day refuses further saves, which would starve the workload of maintenance entries.
    for (QDate day(2024, 3, 28); day <= QDate(2024, 4, 4); day = day.addDays(1))
        floor.days << day;
    return floor;
}

Tally work(TDataModule6 &dm, const Floor &floor, int actions, unsigned seed)
{
    // Seeded per workstation, so a given seed replays the same sequence of choices.
    std::mt19937 random(seed);
    // Picks a random element; the list must not be empty.
    auto any = [&](const auto &list) { return list.at(int(random() % list.size())); };
    Dataset entries(dm.ADO_DB, "select * from accounts_dep.smena");
    Dataset maintenance(dm.ADO_DB, "select * from accounts_dep.fatigue");
    Tally tally;
    // Times only the saves wrapped in it, converting nanoseconds to milliseconds.
    auto timedSave = [&](auto save) {
        QElapsedTimer clock;
        clock.start();
        const DaySync::Outcome outcome = save();
        tally.saveMillis << clock.nsecsElapsed() / 1e6;
        return outcome;
    };
    // Price is a string from "1.5" to "4.5". Quantity runs 1–20, the shift 1 or 2, the ninth field
    // 0–2 and hours 1–4, on any of the floor's days.
    auto typedEntry = [&] {
        const QVariant price = QString("%1.5").arg(random() % 4 + 1);
        return JournalEntries::Entry{any(floor.workers), floor.product, floor.operation, price, int(random() % 20 + 1),
                                     0, any(floor.days), int(random() % 2 + 1), int(random() % 3), int(random() % 4 + 1)};
    };
    for (int n = 0; n < actions; ++n) {
        DaySync::Outcome outcome = DaySync::Outcome::Done;
        try {
            // Cases 0 and 1 both add, so adds take 2 chances in 8; every other action takes 1.
            // default covers 7.
            switch (random() % 8) {
            case 0:
            case 1:
                outcome = timedSave([&] { return JournalEntries::add(dm, typedEntry(), floor.days[0]); });
                break;
            case 2:
                if (pickRow(entries, random)) {
                    const JournalEntries::Stored stored{entries.toInt("id"), JournalEntries::entryOf(entries)};
                    outcome = timedSave([&] { return JournalEntries::change(dm, stored, typedEntry(), floor.days[0]); });
                }
                break;
            case 3:
                if (pickRow(entries, random))
                    outcome = JournalEntries::remove(dm, entries.toInt("id"));
                break;
            case 4:
                if (pickRow(entries, random))
                    outcome = JournalEntries::toggleAcceptance(dm, entries.toInt("id"), entries.text("ok"));
                break;
            case 5:
                // Kind 7777 or 7778, 1–4 hours, price 250, on a random day of the floor.
                outcome = MaintenanceWorks::add(dm, {floor.group, random() % 2 ? 7777 : 7778, any(floor.workers),
                                                     int(random() % 4 + 1), 250},
                                                any(floor.days), 1);
                break;
            case 6:
                if (pickRow(maintenance, random)) {
                    outcome = MaintenanceWorks::change(
                        dm, MaintenanceWorks::storedOf(maintenance),
                        {floor.group, random() % 2 ? 7777 : 7778, any(floor.workers), int(random() % 4 + 1), 250});
                }
                break;
            default:
                if (pickRow(maintenance, random)) {
                    outcome = MaintenanceWorks::remove(dm, MaintenanceWorks::storedOf(maintenance));
                }
                break;
            }
        } catch (const std::exception &e) {
            tally.errors << QString::fromUtf8(e.what());
        }
        // Every attempt counts, including a pick from an empty list, which stays Done and is not
        // refused.
        ++tally.actions;
        if (outcome != DaySync::Outcome::Done)
            ++tally.refused;
    }
    return tally;
}

QStringList rebuild(TDataModule6 &dm, const Floor &floor, const std::atomic<bool> &stop)
{
    QStringList errors;
    // A set of (year, month); for the floor's days it holds (2024, 3) and (2024, 4).
    std::set<std::pair<int, int>> months;
    for (const QDate &day : floor.days)
        months.insert({day.year(), day.month()});
    // stop is checked only between passes, so a pass in progress finishes first.
    while (!stop) {
        for (const auto &[year, month] : months) {
            try {
                timesheets::rebuildMonth(dm, month, year, [](int, int) {});
            } catch (const std::exception &e) {
                errors << QString::fromUtf8(e.what());
            }
        }
        // A 20 ms pause between passes.
        QThread::msleep(20);
    }
    return errors;
}

Verdict inspect(TDataModule6 &dm)
{
    Dataset wrong(dm.ADO_DB, WrongCells);
    wrong.open();
    Dataset duplicates(dm.ADO_DB, DuplicateRows);
    duplicates.open();
    return {duplicates.toInt("duplicates"), wrong.toInt("wrong")};
}

double median(QList<double> values)
{
    // An empty list gives 0 rather than indexing past the end.
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // Takes the upper middle without averaging: for 4 values, index 2, the third smallest.
    return values.at(values.size() / 2);
}

std::unique_ptr<QThread> startWorkstation(std::function<void()> work)
{
    // The function runs on the new thread; the caller owns the thread and must wait() before it is
    // destroyed.
    std::unique_ptr<QThread> thread(QThread::create(std::move(work)));
    thread->start();
    return thread;
}

} // namespace workshop

#include "DaySync.h"

#include "Unit6.h"

#include <algorithm>
#include <tuple>

namespace DaySync {

namespace {

using platform::Params;

// Month locks live in the one-key space of advisory locks, above any key another writer could use; cell
// locks in the two-key space, keyed by worker and by month and row key.
constexpr qint64 MonthLockBase = Q_INT64_C(7020000000000);

int monthIndex(const QDate &date)
{
    return date.year() * 12 + date.month() - 1;
}

// The row key's place in a cell lock: shifts keep their number, the work kinds take slots no shift uses.
int keySlot(const Cell &cell)
{
    if (cell.source == Source::Maintenance)
        return cell.key == AverageRateWork ? 15 : 14;
    return ((cell.key % 14) + 14) % 14;
}

// Cell locks are taken in this order by every writer.
auto lockOrder(const Cell &cell)
{
    return std::make_tuple(monthIndex(cell.date), cell.worker, keySlot(cell));
}

// The month's lock, and in the same round trip the database's refusal when the month is closed.
void takeMonthLock(TDataModule6 &dm, int monthIndex, bool shared, ClosedMonth closed)
{
    Params p;
    p.set("key", MonthLockBase + monthIndex);
    QString sql = shared ? "select pg_advisory_xact_lock_shared(:key)" : "select pg_advisory_xact_lock(:key)";
    if (closed == ClosedMonth::Refuse) {
        sql += ", accounts_dep.refuse_closed_month(:year, :month)";
        p.set("year", monthIndex / 12);
        p.set("month", monthIndex % 12 + 1);
    }
    platform::execute(dm.ADO_DB, sql, p);
}

} // namespace

QString refusalText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Duplicate:
        return "Позиция с такими параметрами уже заведена!";
    case Outcome::Changed:
        return "Запись изменили на другом рабочем месте, пока она была открыта здесь. Изменения не сохранены: "
               "закройте окно и откройте запись снова.";
    case Outcome::Deleted:
        return "Запись удалили на другом рабочем месте: изменить её здесь уже нельзя.";
    case Outcome::DayOverfull:
        return QString("У работника за этот день набирается больше %1 часов (все смены и хоз. работы вместе). "
                       "Запись не сохранена.")
            .arg(DayHours::InADay);
    case Outcome::Done:
        break;
    }
    return {};
}

void lockCells(TDataModule6 &dm, const QList<Cell> &cells)
{
    QList<Cell> ordered = cells;
    std::sort(ordered.begin(), ordered.end(), [](const Cell &a, const Cell &b) { return lockOrder(a) < lockOrder(b); });
    int lastMonth = -1;
    for (const Cell &cell : ordered) {
        if (monthIndex(cell.date) != lastMonth)
            takeMonthLock(dm, lastMonth = monthIndex(cell.date), true, ClosedMonth::Refuse);
    }
    std::tuple<int, int, int> last{-1, 0, 0};
    for (const Cell &cell : ordered) {
        if (lockOrder(cell) == last)
            continue;
        last = lockOrder(cell);
        Params p;
        p.set("w", cell.worker);
        p.set("row", monthIndex(cell.date) * 16 + keySlot(cell));
        platform::execute(dm.ADO_DB, "select pg_advisory_xact_lock(:w, :row)", p);
    }
}

void lockMonth(TDataModule6 &dm, int year, int month, ClosedMonth closed)
{
    takeMonthLock(dm, monthIndex(QDate(year, month, 1)), false, closed);
}

void sync(TDataModule6 &dm, const Cell &cell)
{
    // The sums are the database's: its function counts the day's entries and writes the cell, which no
    // workstation's login may write by hand.
    dm.H_Tabel_ins.setSql("select accounts_dep.sync_day(:source, :w, :key, :day)");
    dm.H_Tabel_ins.params() = {};
    dm.H_Tabel_ins.setParam("source", cell.source == Source::Journal ? "smena" : "fatigue");
    dm.H_Tabel_ins.setParam("w", cell.worker);
    dm.H_Tabel_ins.setParam("key", cell.key);
    dm.H_Tabel_ins.setParam("day", cell.date);
    dm.H_Tabel_ins.exec();
}

void syncMoved(TDataModule6 &dm, const Cell &left, const Cell &reached)
{
    sync(dm, reached);
    if (left != reached)
        sync(dm, left);
}

void lockAndSync(TDataModule6 &dm, const Cell &cell)
{
    platform::Transaction tx(dm.ADO_DB);
    lockCells(dm, {cell});
    sync(dm, cell);
    tx.commit();
}

DayHours::DayHours(TDataModule6 &dm, int worker, const QDate &date) : dm_(dm), worker_(worker), date_(date)
{
    // The day's lock, after the cell locks: writers of the worker's other shifts and works on the day wait here,
    // so each counts the hours the others committed.
    lockDay(dm, worker, date);
    before_ = read();
}

void DayHours::lockDay(TDataModule6 &dm, int worker, const QDate &date)
{
    // Keyed by worker and the day's number made negative, which no cell lock uses.
    Params p;
    p.set("w", worker);
    p.set("day", -qint64(date.toJulianDay()));
    platform::execute(dm.ADO_DB, "select pg_advisory_xact_lock(:w, :day::integer)", p);
}

bool DayHours::overfilled() const
{
    const int after = read();
    return after > InADay && after > before_;
}

int DayHours::read() const
{
    platform::Dataset &q = dm_.Control;
    q.close();
    q.setSql("select (select coalesce(sum(time), 0) from accounts_dep.smena where w_id=:w and data=:day) + "
             "(select coalesce(sum(cnt), 0) from accounts_dep.fatigue where id_p=:w and d_date=:day) as hours");
    q.params() = {};
    q.setParam("w", worker_);
    q.setParam("day", date_);
    q.open();
    const int hours = q.toInt("hours");
    q.close();
    return hours;
}

} // namespace DaySync

#include "ClosedMonths.h"

#include "DaySync.h"
#include "Unit6.h"

using platform::Params;

namespace ClosedMonths {

namespace {

Params monthParams(int year, int month)
{
    Params p;
    p.set("year", year);
    p.set("month", month);
    return p;
}

// The value "v" of a one-row query of the month.
QVariant monthValue(TDataModule6 &dm, const QString &sql, int year, int month)
{
    platform::Dataset q(dm.ADO_DB, sql);
    q.params() = monthParams(year, month);
    q.open();
    return q.value("v");
}

// The change under the month-wide lock: it waits for the month's writers in progress and holds new ones off.
// The database's function makes it, for the full-access group only, and says whether anything changed.
bool changeUnderLock(TDataModule6 &dm, const char *sql, int year, int month)
{
    platform::Transaction tx(dm.ADO_DB);
    DaySync::lockMonth(dm, year, month, DaySync::ClosedMonth::Allow);
    const bool changed = monthValue(dm, sql, year, month).toBool();
    tx.commit();
    return changed;
}

} // namespace

QString caption(TDataModule6 &dm, int year, int month)
{
    return monthValue(dm, "select accounts_dep.month_caption(:year, :month) as v", year, month).toString();
}

bool isClosed(TDataModule6 &dm, int year, int month)
{
    return monthValue(dm, "select count(*) as v from accounts_dep.closed_month where year=:year and month=:month",
                      year, month)
               .toInt() > 0;
}

void refuseIfClosed(TDataModule6 &dm, const QDate &date)
{
    platform::execute(dm.ADO_DB, "select accounts_dep.refuse_closed_month(:year, :month)",
                      monthParams(date.year(), date.month()));
}

int unaccepted(TDataModule6 &dm, int year, int month)
{
    return monthValue(dm,
                      "select count(*) as v from accounts_dep.smena where data >= make_date(:year, :month, 1) and "
                      "data < make_date(:year, :month, 1) + interval '1 month' and ok not in ('ok', 'да')",
                      year, month)
        .toInt();
}

bool close(TDataModule6 &dm, int year, int month)
{
    return changeUnderLock(dm, "select accounts_dep.close_month(:year, :month) as v", year, month);
}

bool reopen(TDataModule6 &dm, int year, int month)
{
    return changeUnderLock(dm, "select accounts_dep.reopen_month(:year, :month) as v", year, month);
}

} // namespace ClosedMonths

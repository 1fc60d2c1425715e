#include "CrewWalk.h"

#include "Unit6.h"

using namespace platform;

namespace CrewWalk {

namespace {

// Entries marked "ta" are never listed in the journal, so they are no one's working day either.
const char *const PreviousDay = R"(select max(data) as day from accounts_dep.smena
where smena = :smena and data < :data and ok <> 'ta')";

} // namespace

QDate previousWorkingDay(TDataModule6 &dm, const QDate &date, int smena)
{
    Dataset q(dm.ADO_DB, PreviousDay);
    q.setParam("smena", smena);
    q.setParam("data", date);
    q.open();
    return q.value("day").toDate();
}

QList<Member> crewOf(TDataModule6 &dm, const QDate &day, int smena)
{
    // The journal's own query of the shift, so the walk goes in the order the foreman saw that day.
    Dataset q(dm.ADO_DB, dm.shiftQuery(smena).sql());
    q.setParam("data", day);
    q.setParam("ok", "ta");
    q.open();
    QList<Member> crew;
    for (int row = 0; row < q.recordCount(); ++row)
        crew.push_back({q.valueAt(row, "w_id").toInt(), q.valueAt(row, "fio").toString().trimmed(),
                        q.valueAt(row, "o_id").toInt(), q.valueAt(row, "color").toInt(),
                        q.valueAt(row, "time").toInt()});
    return crew;
}

} // namespace CrewWalk

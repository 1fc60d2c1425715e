// The crew of a shift's previous working day, which the journal repeats on the shown date entry by entry.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

class TDataModule6;

namespace CrewWalk {

// One entry of the earlier day, as the editor prefills it.
struct Member {
    int worker = 0;
    QString fio;
    int oper = 0;
    int colour = 0;
    int hours = 0;
};

// The latest date before the given one that has entries of the shift listed in the journal; an invalid date
// when there is none.
QDate previousWorkingDay(TDataModule6 &dm, const QDate &date, int smena);
// The entries of that day and shift in the journal's order.
QList<Member> crewOf(TDataModule6 &dm, const QDate &day, int smena);

} // namespace CrewWalk

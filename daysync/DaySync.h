// The day sync: brings one day cell of a worker's monthly hours timesheet in step with the entries, and the
// locking rule every writer of journal entries, maintenance entries and timesheet rows follows.
//
// The locking rule. Every action that writes accounts_dep.smena, accounts_dep.fatigue or accounts_dep.h_tabel
// runs in one transaction and, before its first write, takes the locks of every timesheet cell it touches
// with lockCells(), all at once. lockCells() takes the month locks first (shared), then the cell locks, each
// in ascending order, so two writers can never wait for each other in a circle. Then the action writes its
// entries and syncs the cells. A month-wide action (the rebuild, the average-rate recomputation) takes
// lockMonth() instead: it waits for the cell writers of that month and holds new ones off until it commits,
// so they wait rather than fail. A write that adds hours then takes the lock of the worker's day (DayHours),
// always after its cell locks and never more than one. The locks end with the transaction.
//
// Closed months. Taking the lock of a month also asks whether the month is closed: an action that would
// write into a closed month is refused there, before its first write, with platform::Refusal and a message
// naming the month. The database's triggers refuse such writes from anyone with the same message.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

class TDataModule6;

namespace DaySync {

enum class Source { Journal, Maintenance };

// The two maintenance work kinds: fixed ids of operation kinds, which maintenance entries and their timesheet
// rows name themselves.
constexpr int MaintenanceWork = 7777;  // paid by the hour
constexpr int AverageRateWork = 7778;  // paid at the worker's average piece rate of the month
inline bool isMaintenanceKind(int kind)
{
    return kind == MaintenanceWork || kind == AverageRateWork;
}

// One day of one worker's timesheet row: a shift's (journal entries) or a work kind's (maintenance entries).
struct Cell {
    Source source = Source::Journal;
    int worker = 0;
    int key = 0; // the shift, or the work kind
    QDate date;

    bool operator==(const Cell &) const = default;
};

inline Cell journalCell(int worker, int smena, const QDate &date)
{
    return {Source::Journal, worker, smena, date};
}
inline Cell maintenanceCell(int worker, int kind, const QDate &date)
{
    return {Source::Maintenance, worker, kind, date};
}

// How a write of an entry under the rule ended.
enum class Outcome {
    Done,
    Duplicate, // the same position is already there
    Changed,   // the entry is no longer what the editor read: another workstation changed it
    Deleted,   // the entry is gone: another workstation deleted it
    DayOverfull, // the worker's day would hold more than 24 hours
};

// The message a refusal shows to the user; the journal's duplicate message for Duplicate.
QString refusalText(Outcome outcome);

// Takes the locks of the cells (in the caller's transaction), in the one order every writer uses; refuses
// when a cell's month is closed.
void lockCells(TDataModule6 &dm, const QList<Cell> &cells);

// Whether a month-wide lock refuses a closed month (a writer) or not (closing and reopening the month).
enum class ClosedMonth { Refuse, Allow };
// Takes the month-wide lock of a month (in the caller's transaction).
void lockMonth(TDataModule6 &dm, int year, int month, ClosedMonth closed = ClosedMonth::Refuse);

// Brings the cell in step with its entries; the caller holds the cell's lock. A day with entries gets their
// total hours (the month's row is created on its first save); a day left without entries stops showing
// hours: a journal day becomes empty (NULL), a maintenance day 0, the other days keep theirs.
void sync(TDataModule6 &dm, const Cell &cell);

// After a write that may have moved an entry: the cell it reached, and the one it left when that is another.
void syncMoved(TDataModule6 &dm, const Cell &left, const Cell &reached);

// Lock and sync of one cell in a transaction of its own, for a caller that has written nothing yet.
void lockAndSync(TDataModule6 &dm, const Cell &cell);

// A worker's day: the hours of all the day's journal entries (every shift) and maintenance entries, noted
// before a write; overfilled() after the write, in the same transaction, tells whether the write took the day
// past 24 hours. A day already past them (entered before this check) may keep its hours or lose some.
class DayHours {
public:
    static constexpr int InADay = 24;

    DayHours(TDataModule6 &dm, int worker, const QDate &date);
    bool overfilled() const;
    // The lock of the worker's day alone (in the caller's transaction), as DayHours takes it.
    static void lockDay(TDataModule6 &dm, int worker, const QDate &date);

private:
    int read() const;

    TDataModule6 &dm_;
    int worker_;
    QDate date_;
    int before_ = 0;
};

} // namespace DaySync

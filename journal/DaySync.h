// The day sync: brings one day cell of a worker's monthly hours timesheet in step with the entries.
#pragma once

#include <QDate>

class TDataModule6;

namespace DaySync {

// After a journal entry was written: total hours of the worker's shift on that date into the day
// cell, creating the month's row on its first save.
void journalSave(TDataModule6 &dm, int worker, int smena, const QDate &date);
// The same with the day's total already known (the month's rebuild reads the totals of a whole day at once).
void journalStore(TDataModule6 &dm, int worker, int smena, const QDate &date, int total);
// After a journal entry was deleted: the remaining total into the day cell of an existing row; a day
// left without hours becomes empty again (NULL), the other days keep theirs.
void journalDelete(TDataModule6 &dm, int worker, int smena, const QDate &date);
// The same two for maintenance entries of a work kind (7777 or 7778); their rows have no shift.
void maintenanceSave(TDataModule6 &dm, int worker, int kind, const QDate &date);
// Sets the day to the remaining total (0 when nothing remains) when the row exists.
void maintenanceDelete(TDataModule6 &dm, int worker, int kind, const QDate &date);

} // namespace DaySync

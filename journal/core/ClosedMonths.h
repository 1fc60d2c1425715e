// Closing and reopening a month: a closed month's entries, maintenance entries, timesheet and average rates
// stay as they were paid. Only a session of the full-access role may do either; the database records both
// in the history of changes.
#pragma once

#include <QDate>
#include <QString>

class TDataModule6;

namespace ClosedMonths {

// The month as users read it ("Март 2024").
QString caption(TDataModule6 &dm, int year, int month);
bool isClosed(TDataModule6 &dm, int year, int month);
// Refuses (platform::Refusal, the database's own message) when the date's month is closed: asked before an
// editor opens or a question is put, so that nobody types or answers for nothing.
void refuseIfClosed(TDataModule6 &dm, const QDate &date);
// The month's journal entries nobody has accepted yet: once the month is closed they cannot be.
int unaccepted(TDataModule6 &dm, int year, int month);
// Closes the month once the writes of it in progress elsewhere have finished; false when it was closed already.
bool close(TDataModule6 &dm, int year, int month);
// Opens a closed month again; false when it was not closed.
bool reopen(TDataModule6 &dm, int year, int month);

} // namespace ClosedMonths

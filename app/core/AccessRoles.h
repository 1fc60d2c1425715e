// The access codes and what each role may use; the one place that knows the roles.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

enum class Role { None, Reporting, Foreman, Warehouse, Full };

inline const QString ReportingCode = "qutrev";
inline const QString ForemanCode = "hobvelz";
inline const QString WarehouseCode = "prumf";
inline const QString FullCodes[] = {"61730428", "9583"};

// The typed code without leading and trailing characters with codes up to 32.
QString trimmedCode(const QString &typed);
// The role of a trimmed code; exact, case-sensitive comparison.
Role roleForCode(const QString &code);

// The name the program gives the database for a role ("full", "foreman", "warehouse", "reporting"): the
// session's tabel.role, which the history of changes records and closing a month asks for.
QString sessionRoleName(Role role);
// The roles users read, with their session names; and the caption of a recorded session name.
QList<QPair<QString, QString>> sessionRoleCaptions();
QString roleCaption(const QString &sessionName);

// What a role keeps after the login; the commands without windows ask the same as the screens allow.
// The menus "Справочники" and "Табель" (reference books, the timesheets, their rebuild): full access only.
bool mayUseTimesheetsAndReferenceBooks(Role role);
// The report selection whole: every period report and the production summary.
bool mayUseAllReports(Role role);
// "Хоз. работы" are paid hours, written as a role writes journal entries: the foreman adds them; changing,
// deleting and the month's average rates are full access only. Every role may look at them.
bool mayAddMaintenanceWorks(Role role);
bool mayChangeMaintenanceWorks(Role role);
// The transfer from the former database, which replaces the reference books, the timesheet and the journal:
// full access only.
bool mayImportLegacyData(Role role);
// "Детальный отчет по продукции": every role.
bool mayRunDetailedProductReport(Role role);
// The product kind a role is held to in the report selection (1 "Готовая продукция"), or -1 when it chooses.
int heldProductKind(Role role);

// The access roles and what each role may use; the one place that knows the roles.
//
// The codes are not the program's: each role has database logins whose passwords are that role's codes,
// members of the role's group (tabel_reporting, tabel_foreman, tabel_warehouse, tabel_full). The typed
// code is tried against the logins in order, the first that the server lets in decides, and the role is
// the group the server says the login belongs to. What a role may do is the database's grants; what the
// program asks here only shapes the screens.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

enum class Role { None, Reporting, Foreman, Warehouse, Full };

// The logins the typed code is tried against, in this order: the reporting, foreman and warehouse codes,
// then the two full-access codes. The settings' access/logins replaces the list (personal logins).
QStringList defaultAccessLogins();
// The login that carries a role's code ("full2" the second full-access code); empty for an unknown name.
QString accessLogin(const QString &roleName);

// The typed code without leading and trailing characters with codes up to 32.
QString trimmedCode(const QString &typed);

// The name of a role as the database calls it ("full", "foreman", "warehouse", "reporting"): the group of
// the caller's login (accounts_dep.caller_role()), which the history of changes records.
QString sessionRoleName(Role role);
// The role of such a name; None for any other.
Role roleFromSessionName(const QString &name);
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

// The access codes and what each role may use; the one place that knows the roles.
#pragma once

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

// The month-end commands without windows: the month's rebuild, the printed reports to PDF, the workbooks
// to a named file, and the legacy import. Each runs the code of its screen under the screen's rules: the
// build version guard and the role of the access code. Progress and the reason of a failure go to the
// standard error stream; the result is the exit code (0 done, 1 failed, 2 the command line is wrong).
#pragma once

#include <QStringList>
#include <QTextStream>

// The environment variable that carries the access code when the command line does not.
inline constexpr const char *AccessCodeVariable = "TABEL_ACCESS_CODE";

int printVersion(const QStringList &args, QTextStream &out, QTextStream &err);
int rebuildMonthCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int printReportCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int printOverviewCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int printTimesheetCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int exportTimesheetCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int exportProductionCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int exportPricesCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int importLegacyCommand(const QStringList &args, QTextStream &out, QTextStream &err);

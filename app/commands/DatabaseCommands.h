// The administrator's commands on the database: its schema's upgrade, a check of what a workstation would
// find, and the access codes. They connect with the administrator's own login, never a workstation's:
// the operating-system user's login over a local socket, or the one libpq's environment names (PGUSER,
// PGPASSWORD, ~/.pgpass).
#pragma once

#include <QStringList>
#include <QTextStream>

int upgradeDatabaseCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int checkDatabaseCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int setCodeCommand(const QStringList &args, QTextStream &out, QTextStream &err);

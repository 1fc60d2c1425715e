// The connection string a workstation connects with, composed from its command line.
#pragma once

#include <QString>
#include <QStringList>

// The server used when the command line names none.
inline constexpr const char *DefaultServer = "localhost";
inline constexpr const char *DefaultDatabase = "kovra_erp";
// The role every workstation connects as, with its built-in password.
inline constexpr const char *DatabaseUser = "sys";
inline constexpr const char *DatabasePassword = "wexlobu";

// args as the program receives them (args[0] the program): argument 1 the database, argument 2 the
// server; both are used only when argument 2 is given and not empty.
QString connectionString(const QStringList &args);

// A database that cannot be used at start-up (no connection, the build guard failing): tells the user and
// ends the program.
void endForMissingConnection();

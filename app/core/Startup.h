// Where a workstation connects and as whom, from its command line and its settings files.
#pragma once

#include <QString>
#include <QStringList>

// The server and database used when neither the command line nor a settings file names one.
inline constexpr const char *DefaultServer = "localhost";
inline constexpr const char *DefaultDatabase = "kovra_erp";
inline constexpr int DefaultPort = 5432;
// The login the program connects as before the access code is typed. It may read the build number, the
// decimal separator and the schema version, and nothing else, so its password is no secret.
inline constexpr const char *BuildCheckLogin = "sys";
inline constexpr const char *BuildCheckPassword = "wexlobu";

// The settings files, in the INI format: the user's (~/.config/tabel/tabel.conf) before the system's
// (/etc/tabel/tabel.conf). TABEL_SYSTEM_CONFIG names another system file (for tests).
QString userSettingsFile();
QString systemSettingsFile();

// The connection as the settings decide it, each value from the first of: the command line, the user's
// file, the system's file, the default.
struct ConnectionSettings {
    QString database = DefaultDatabase;
    // A host name, a folder holding the server's socket, or several of them separated by commas, tried in
    // order.
    QString server = DefaultServer;
    int port = DefaultPort;
    QString sslMode = "allow";
    // The logins the access code is tried against, in this order (see AccessRoles.h).
    QStringList accessLogins;
};

// args as the program receives them (args[0] the program): argument 1 the database, argument 2 the
// server; both are used only when argument 2 is given and not empty.
ConnectionSettings connectionSettings(const QStringList &args);

// Which server of the settings' list a connection takes.
enum class ServerChoice {
    Primary,       // the one that takes writes: every workstation, every command that writes
    PreferStandby, // a standby when one answers, so that reading does not load the primary (--read-only)
};

// The connection string a workstation starts with: the settings, as the build check's login; ReadOnly says
// the server choice.
QString connectionString(const QStringList &args, ServerChoice choice = ServerChoice::Primary);

// A database that cannot be used at start-up (no connection, the build guard failing): tells the user,
// with what was tried and the server's reason under the message, and ends the program.
void endForMissingConnection(const QString &details = {});

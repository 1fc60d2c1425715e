/*
 * Works out where and as whom a workstation connects, and ends the program when that connection
 * fails at start-up. connectionSettings starts from the struct's defaults. Each key is then looked
 * up in the user's settings file and then the system's, the first non-empty value winning.
 * Non-empty command-line arguments override the database and server last. connectionString turns
 * the result into the PostgreSQL ODBC string.
 */
#include "Startup.h"

#include "AccessRoles.h"
#include "Messages.h"
#include "Program.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

QString userSettingsFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("tabel/tabel.conf");
}

QString systemSettingsFile()
{
    const QString other = qEnvironmentVariable("TABEL_SYSTEM_CONFIG");
    // An unset variable and one set to an empty string both fall back to the fixed path.
    return other.isEmpty() ? QString("/etc/tabel/tabel.conf") : other;
}

namespace {

// A value of the settings files, the user's first; empty when neither has it.
QString fileValue(const QString &key)
{
    for (const QString &file : {userSettingsFile(), systemSettingsFile()}) {
        if (!QFileInfo::exists(file))
            continue;
        // The INI reader splits an unquoted value at commas into a list, so joining with commas
        // restores values such as a server list or access/logins.
        const QString value = QSettings(file, QSettings::IniFormat).value(key).toStringList().join(',').trimmed();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

} // namespace

ConnectionSettings connectionSettings(const QStringList &args)
{
    ConnectionSettings s;
    if (const QString v = fileValue("database/name"); !v.isEmpty())
        s.database = v;
    if (const QString v = fileValue("database/server"); !v.isEmpty())
        s.server = v;
    // A missing, zero, negative or non-numeric port gives toInt() 0 and keeps 5432.
    if (const QString v = fileValue("database/port"); v.toInt() > 0)
        s.port = v.toInt();
    if (const QString v = fileValue("database/sslmode"); !v.isEmpty())
        s.sslMode = v;
    s.accessLogins = defaultAccessLogins();
    if (const QString v = fileValue("access/logins"); !v.isEmpty()) {
        // A file's list replaces the default logins outright; "a,,b" gives two logins, a and b.
        s.accessLogins.clear();
        for (const QString &login : v.split(',', Qt::SkipEmptyParts))
            s.accessLogins << login.trimmed();
    }
    if (args.size() > 2 && !args[2].isEmpty()) {
        s.database = args[1];
        s.server = args[2];
    }
    return s;
}

QString connectionString(const QStringList &args, ServerChoice choice)
{
    const ConnectionSettings s = connectionSettings(args);
    // Every string carries the build check's login; the access logins play no part here.
    return "DRIVER={PostgreSQL UNICODE};DATABASE=" + s.database + ";SERVER=" + s.server +
           ";PORT=" + QString::number(s.port) + ";UID=" + BuildCheckLogin + ";PWD=" + BuildCheckPassword +
           ";SSLmode=" + s.sslMode + ";ReadOnly=" + (choice == ServerChoice::Primary ? "0" : "1") +
           ";Protocol=7.4;FakeOidIndex=0;ShowOidColumn=0;RowVersioning=0;ShowSystemTables=0;Fetch=100;"
           "UnknownSizes=0;MaxVarcharSize=255;MaxLongVarcharSize=8190;"
           "Debug=0;CommLog=0;UseDeclareFetch=0;TextAsLongVarchar=1;UnknownsAsLongVarchar=0;BoolsAsChar=1;Parse=0;"
           "ExtraSysTablePrefixes=;LFConversion=1;UpdatableCursors=1;"
           "TrueIsMinus1=0;BI=0;ByteaAsLongVarBinary=1;UseServerSidePrepare=1;LowerCaseIdentifier=0;D6=-101;"
           "OptionalErrors=0;XaOpt=1";
}

void endForMissingConnection(const QString &details)
{
    platform::messageBox(details.isEmpty() ? QString("Подключение к БД отсутсвует!!!")
                                           : "Подключение к БД отсутсвует!!!\n\n" + details,
                         "Ошибка!", platform::MsgIcon::Error, platform::MsgButtons::Ok);
    platform::Program::terminate();
}

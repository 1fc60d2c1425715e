/*
 * Implements the administrator's database commands, each wrapped in runCommand so that message
 * boxes and exceptions become one error line and an exit code. openAs builds a connection string
 * from the settings named by the positional arguments. It opens either as a given login or through
 * libpq's environment, and turns connection errors into CommandFailure. upgradeDatabaseCommand
 * lists or applies pending schema migrations. checkDatabaseCommand reports the schema version and
 * whether the stored build number admits this build. setCodeCommand reads a new code twice without
 * echo, then creates or alters the role's login with the code's SCRAM verifier.
 */
#include "DatabaseCommands.h"

#include "AccessRoles.h"
#include "BuildVersion.h"
#include "CommandRun.h"
#include "Connection.h"
#include "Dataset.h"
#include "DbError.h"
#include "SchemaMigrations.h"
#include "Startup.h"

#include <QFile>

#include <cstdio>
#include <utility>
#include <termios.h>
#include <unistd.h>

namespace {

QString buildText()
{
    const BuildNumber build = currentBuildNumber();
    // The build as date.time, the same form the login window's title shows.
    return QString("%1.%2").arg(build.date).arg(build.time);
}

QString stepName(const SchemaMigrations::Migration &m)
{
    // The version is zero-padded to four digits: version 7 named add_index gives 0007_add_index.
    return QString("%1_%2").arg(m.version, 4, 10, QChar('0')).arg(m.name);
}

// The connection of the settings, as the given login (an empty one: libpq's environment decides), at the
// primary of a list of servers, as a workstation connects: the administrator's commands write, and the check
// must find what the workstations find.
void openAs(platform::Connection &connection, const CommandOptions &o, const QString &user,
            const QString &password)
{
    const ConnectionSettings s = connectionSettings(o.positional());
    connection.setConnectionString(QString("DATABASE=%1;SERVER=%2;PORT=%3;SSLmode=%4;ReadOnly=0")
                                       .arg(s.database, s.server)
                                       .arg(s.port)
                                       .arg(s.sslMode));
    try {
        // An empty user opens with libpq's defaults. A refused password becomes a failure naming
        // the connection, and other connection errors arrive as DbError below.
        if (user.isEmpty())
            connection.open();
        else if (connection.openAs(user, password) == platform::LoginOutcome::Refused)
            throw CommandFailure("Сервер отклонил пароль: " + describeConnection(connection.params()) + ".");
    } catch (const platform::DbError &e) {
        // The login that was tried is set on the copy, so the message names it even when params()
        // does not.
        platform::ConnectionParams tried = connection.params();
        if (!user.isEmpty())
            tried.user = user;
        // The server's reason follows the first line: all of it, on one line.
        throw CommandFailure("Подключение к БД отсутсвует!!! " + describeConnection(tried) + ": " +
                             oneLine(e.serverText()));
    }
}

// The administrator's connection.
void openAsAdministrator(platform::Connection &connection, const CommandOptions &o)
{
    openAs(connection, o, {}, {});
}

// A line read from the terminal without echo; from a pipe as it comes.
QString readSecretLine(const char *prompt, QTextStream &err)
{
    err << prompt << Qt::flush;
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        // Only ECHO is cleared, so line input still ends at Enter; the saved settings are restored
        // right after the read.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QFile in;
    // DontCloseHandle leaves stdin open when this QFile is destroyed, so the second prompt can
    // read from it again.
    static_cast<void>(in.open(stdin, QIODevice::ReadOnly, QFileDevice::DontCloseHandle));
    QString line = QString::fromUtf8(in.readLine());
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        // The Enter was not echoed, so a newline is written to put the next output on its own
        // line.
        err << Qt::endl;
    }
    // Strips both \n and \r\n endings. At end of input the line is empty, which setCodeCommand
    // refuses.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

int upgradeDatabaseCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    return runCommand(err, [&] {
        const CommandOptions o(args, {"--dry-run"}, {"--dry-run"});
        platform::Connection connection("upgrade");
        openAsAdministrator(connection, o);
        if (o.has("--dry-run")) {
            // pending only lists steps and changes nothing. A step marked foundInPlace already
            // exists in the database and would only be recorded.
            const QList<SchemaMigrations::Step> steps = SchemaMigrations::pending(connection);
            for (const SchemaMigrations::Step &step : steps)
                out << stepName(step.migration) << (step.foundInPlace ? " — уже есть в базе, будет записана" : "")
                    << Qt::endl;
            err << (steps.isEmpty() ? QString("Схема базы данных не требует обновления (версия %1).")
                                          .arg(SchemaMigrations::databaseVersion(connection))
                                    : QString("Будет применено: %1.").arg(steps.size()))
                << Qt::endl;
            return 0;
        }
        int applied = 0;
        // The callback runs once per step, so applied counts them; zero means the schema was
        // already current.
        SchemaMigrations::upgrade(connection, buildText(), [&](const SchemaMigrations::Step &step) {
            ++applied;
            err << stepName(step.migration) << (step.foundInPlace ? ": уже была в базе, записана" : ": применена")
                << Qt::endl;
        });
        err << (applied == 0 ? QString("Схема базы данных не требует обновления (версия %1).")
                             : QString("Схема базы данных обновлена до версии %1."))
                   .arg(SchemaMigrations::databaseVersion(connection))
            << Qt::endl;
        return 0;
    });
}

int checkDatabaseCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    return runCommand(err, [&] {
        const CommandOptions o(args, {});
        platform::Connection connection("check");
        // What a workstation finds at start-up, with the start-up's own login.
        openAs(connection, o, BuildCheckLogin, BuildCheckPassword);
        out << "Подключение: " << describeConnection(connection.params()) << " — есть." << Qt::endl;
        const int version = SchemaMigrations::databaseVersion(connection);
        const int required = SchemaMigrations::requiredVersion();
        out << "Версия схемы базы данных: " << version << ", программе нужна " << required << "." << Qt::endl;
        // Only the first row in physical (ctid) order is read; its d and t are the stored build
        // number.
        platform::Dataset ver(connection, "select d, t from accounts_dep.ver order by ctid limit 1");
        ver.open();
        const BuildNumber build = currentBuildNumber();
        // Pairs compare the date first, then the time. Stored (5, 9) against this build's (5, 12)
        // admits the build, while stored (6, 0) refuses it.
        const bool refused = std::pair(ver.toInt("d"), ver.toInt("t")) > std::pair(build.date, build.time);
        out << "Номер сборки в базе: " << ver.toInt("d") << "." << ver.toInt("t") << ", эта сборка: " << buildText()
            << (refused ? " — старше, к работе не допускается." : " — допускается.") << Qt::endl;
        // Both findings are printed before either failure is raised. An outdated schema is
        // reported in preference to a refused build.
        if (version < required)
            throw CommandFailure(SchemaMigrations::outdatedText());
        if (refused)
            throw CommandFailure("Версия программы не соответсвует БД! Запустите программу через 5 мин.");
        return 0;
    });
}

int setCodeCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    return runCommand(err, [&] {
        QStringList rest = args;
        // The role must come first and must not be an option. It is removed, so the remaining
        // arguments parse as for any other command.
        if (rest.size() < 2 || rest[1].startsWith("--"))
            throw CommandLineError("Укажите роль: reporting, foreman, warehouse, full или full2.");
        const QString roleName = rest.takeAt(1);
        // An empty login means an unknown role name, which is a command-line error with exit code
        // 2.
        const QString login = accessLogin(roleName);
        if (login.isEmpty())
            throw CommandLineError("Неизвестная роль " + roleName + ": reporting, foreman, warehouse, full или full2.");
        const CommandOptions o(rest, {});
        const QString code = readSecretLine("Новый код доступа: ", err);
        if (readSecretLine("Ещё раз: ", err) != code)
            throw CommandFailure("Коды не совпадают. Код не изменён.");
        // trimmedCode is the trimming the login window applies to a typed code, so a code with
        // blanks at either end could never be entered there.
        if (code.isEmpty() || trimmedCode(code) != code)
            throw CommandFailure("Код не может быть пустым, начинаться или кончаться пробелом. Код не изменён.");
        platform::Connection connection("set-code");
        openAsAdministrator(connection, o);
        // The server receives only the code's SCRAM verifier, never the code itself.
        platform::Params p;
        p.set("login", login);
        p.set("verifier", connection.scramVerifier(login, code));
        // full2 joins the tabel_full group; every other role joins tabel_ plus its name, for
        // example tabel_foreman.
        p.set("group", roleName == "full2" ? "tabel_full" : "tabel_" + roleName);
        platform::Transaction tx(connection);
        platform::Dataset statement(connection, R"(select case when exists (select from pg_roles where rolname = :login)
    then format('alter role %I login password %L', cast(:login as text), cast(:verifier as text))
    else format('create role %I login password %L in role %I', cast(:login as text), cast(:verifier as text),
                cast(:group as text)) end as sql)");
        statement.params() = p;
        statement.open();
        platform::execute(connection, statement.text("sql"));
        // The commit follows the generated statement, so an exception before it leaves nothing
        // committed.
        tx.commit();
        out << "Код роли " << roleName << " изменён (вход " << login << ")." << Qt::endl;
        return 0;
    });
}

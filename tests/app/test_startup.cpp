// Start-up: the connection string, the build number, the build version guard and a failed connection.
#include "AppHarness.h"
#include "AccessCodes.h"
#include "AccessRoles.h"
#include "BuildVersion.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit23.h"
#include "Unit6.h"

#include <QTest>
#include <QFileInfo>
#include <QFile>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

using namespace platform;
using namespace testing;

namespace {
// Fixed tail that follows DATABASE and SERVER in every expected connection string; it begins with
// a semicolon and ends without one, which the check in connectionStringFromTheCommandLine depends
// on.
const QString Options =
    ";PORT=5432;UID=sys;PWD=wexlobu;SSLmode=allow;ReadOnly=0;Protocol=7.4;FakeOidIndex=0;ShowOidColumn=0;"
    "RowVersioning=0;ShowSystemTables=0;Fetch=100;UnknownSizes=0;MaxVarcharSize=255;MaxLongVarcharSize=8190;"
    "Debug=0;CommLog=0;UseDeclareFetch=0;TextAsLongVarchar=1;UnknownsAsLongVarchar=0;BoolsAsChar=1;Parse=0;"
    "ExtraSysTablePrefixes=;LFConversion=1;UpdatableCursors=1;TrueIsMinus1=0;BI=0;ByteaAsLongVarBinary=1;"
    "UseServerSidePrepare=1;LowerCaseIdentifier=0;D6=-101;OptionalErrors=0;XaOpt=1";
}

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // The defaults are replaced only when both the database and a non-empty server are given.
    // Giving only the database, or an empty server, keeps kovra_erp and localhost. Values are
    // taken exactly as typed, spaces included.
    void connectionStringFromTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        const QString defaults = "DRIVER={PostgreSQL UNICODE};DATABASE=kovra_erp;SERVER=localhost" + Options;
        QTest::newRow("no arguments") << QStringList{"tabel"} << defaults;
        QTest::newRow("only the database") << QStringList{"tabel", "other"} << defaults;
        QTest::newRow("empty server") << QStringList{"tabel", "other", ""} << defaults;
        QTest::newRow("both, unchanged") << QStringList{"tabel", " my db", "10.0.0.5 "}
                                         << "DRIVER={PostgreSQL UNICODE};DATABASE= my db;SERVER=10.0.0.5 " + Options;
    }
    void connectionStringFromTheCommandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QCOMPARE(connectionString(args), expected);
        // Besides the full comparison, this separately checks that the tail never leaves a
        // trailing semicolon, for every row.
        QVERIFY(!connectionString(args).endsWith(';'));
    }

    // Each value from the first of: the command line, the user's file, the system's file, the default.
    void connectionSettingsInTheirOrder_data()
    {
        QTest::addColumn<QString>("userFile");
        QTest::addColumn<QString>("systemFile");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected"); // database server port logins
        // These are the logins expected whenever no file gives an [access] logins key, joined with
        // commas like the compared text.
        const QString defaultLogins = defaultAccessLogins().join(",");
        QTest::newRow("defaults") << "" << "" << QStringList{"tabel"}
                                  << "kovra_erp localhost 5432 " + defaultLogins;
        QTest::newRow("system") << "" << "[database]\nname=zavod\nserver=erp.local\nport=6432\n"
                                << QStringList{"tabel"} << "zavod erp.local 6432 " + defaultLogins;
        // Each key is resolved on its own, so the two files merge. The user file gives the server
        // and logins, and the system file gives the name and port, giving zavod backup.local 6432.
        // The logins "ivanov, petrov" come back without the space after the comma.
        QTest::newRow("user before system")
            << "[database]\nserver=backup.local\n[access]\nlogins=ivanov, petrov\n"
            << "[database]\nname=zavod\nserver=erp.local\nport=6432\n" << QStringList{"tabel"}
            << "zavod backup.local 6432 ivanov,petrov";
        // The command line's database and server win over both files, but the port it does not
        // give still comes from the system file, 6432.
        QTest::newRow("command line first") << "[database]\nserver=backup.local\n"
                                            << "[database]\nname=zavod\nport=6432\n"
                                            << QStringList{"tabel", "other", "/run/pg"} << "other /run/pg 6432 " + defaultLogins;
        // A list of servers is kept as a list; "db1.local, db2.local" is compared as
        // "db1.local,db2.local", its entries stripped of spaces.
        QTest::newRow("several servers") << "" << "[database]\nserver=db1.local, db2.local\n" << QStringList{"tabel"}
                                         << "kovra_erp db1.local,db2.local 5432 " + defaultLogins;
        // Lines starting with # are ignored, so a file with only such lines gives the defaults.
        QTest::newRow("commented file") << "" << "# [database]\n# server=erp.local\n" << QStringList{"tabel"}
                                        << "kovra_erp localhost 5432 " + defaultLogins;
    }
    void connectionSettingsInTheirOrder()
    {
        QFETCH(QString, userFile);
        QFETCH(QString, systemFile);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        // The temporary directory serves as both the user's config home and the home of the system
        // file, so the real files are never read; it is removed when the test ends.
        QTemporaryDir home;
        // Both variables are put back right after connectionSettings and before any comparison, so
        // a failing compare leaves the environment as it was.
        const QByteArray savedHome = qgetenv("XDG_CONFIG_HOME"), savedSystem = qgetenv("TABEL_SYSTEM_CONFIG");
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        qputenv("TABEL_SYSTEM_CONFIG", home.filePath("system.conf").toUtf8());
        // The parent directories are created first because the user's file sits in a tabel
        // subdirectory under the config home, as the last check of this test shows.
        const auto write = [](const QString &path, const QString &text) {
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8());
        };
        // An empty text in a row means no file is written at all, not an empty file.
        if (!userFile.isEmpty())
            write(userSettingsFile(), userFile);
        if (!systemFile.isEmpty())
            write(systemSettingsFile(), systemFile);
        const ConnectionSettings s = connectionSettings(args);
        qputenv("XDG_CONFIG_HOME", savedHome);
        qputenv("TABEL_SYSTEM_CONFIG", savedSystem);
        QCOMPARE(QString("%1 %2 %3 %4").arg(s.database, s.server).arg(s.port).arg(s.accessLogins.join(",")), expected);
        // This runs after XDG_CONFIG_HOME is restored, so the file's place under the config home
        // is checked for the real environment too.
        QVERIFY(userSettingsFile().endsWith("/tabel/tabel.conf"));
    }

    // The date is given as "Mmm dd yyyy", a day below 10 padded with a space. It becomes the
    // integer yyyymmdd, and the time "hh:mm:ss" becomes seconds since midnight.
    void buildNumberFromCompilerTexts_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("buildDate");
        QTest::addColumn<int>("buildTime");
        // 19:50:40 gives 19×3600 + 50×60 + 40 = 68400 + 3000 + 40 = 71440.
        QTest::newRow("15 Feb 2024") << "Feb 15 2024" << "19:50:40" << 20240215 << 71440;
        QTest::newRow("day below 10") << "Feb  5 2024" << "09:05:07" << 20240205 << 32707;
        // Text that cannot be read as a date falls back to 19000101 and time 0.
        QTest::newRow("unknown date") << "??? ?? ????" << "00:00:00" << 19000101 << 0;
        // 23:59:59 gives 86399, the largest time value.
        QTest::newRow("Jan") << "Jan 31 2025" << "23:59:59" << 20250131 << 86399;
        QTest::newRow("Jun") << "Jun 10 2024" << "00:00:01" << 20240610 << 1;
        QTest::newRow("Mar") << "Mar 10 2024" << "00:00:00" << 20240310 << 0;
        QTest::newRow("Apr") << "Apr 10 2024" << "00:00:00" << 20240410 << 0;
        QTest::newRow("May") << "May 10 2024" << "00:00:00" << 20240510 << 0;
        QTest::newRow("Jul") << "Jul 10 2024" << "00:00:00" << 20240710 << 0;
        QTest::newRow("Aug") << "Aug 10 2024" << "00:00:00" << 20240810 << 0;
        QTest::newRow("Sep") << "Sep 10 2024" << "00:00:00" << 20240910 << 0;
        QTest::newRow("Oct") << "Oct 10 2024" << "00:00:00" << 20241010 << 0;
        QTest::newRow("Nov") << "Nov 10 2024" << "00:00:00" << 20241110 << 0;
        QTest::newRow("Dec") << "Dec 10 2024" << "00:00:00" << 20241210 << 0;
    }
    void buildNumberFromCompilerTexts()
    {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(int, buildDate);
        QFETCH(int, buildTime);
        // buildNumberFrom takes C strings, so the test texts are converted to Latin-1 bytes first.
        const BuildNumber n = buildNumberFrom(date.toLatin1().constData(), time.toLatin1().constData());
        QCOMPARE(n.date, buildDate);
        QCOMPARE(n.time, buildTime);
    }

    // The stored row in ver is compared with this build, 20240215.71440. An older row, or no row,
    // is raised to the build's number; a newer one, even by one second, refuses the build and
    // stays unchanged.
    void guardComparesWithTheStoredBuild_data()
    {
        QTest::addColumn<QString>("stored"); // "d,t" or empty for no row
        QTest::addColumn<int>("afterD");
        QTest::addColumn<int>("afterT");
        QTest::addColumn<bool>("refused");
        QTest::newRow("equal") << "20240215,71440" << 20240215 << 71440 << false;
        QTest::newRow("older stored is raised") << "20240101,0" << 20240215 << 71440 << false;
        QTest::newRow("newer by a second") << "20240215,71441" << 20240215 << 71441 << true;
        QTest::newRow("newer date") << "20240301,0" << 20240301 << 0 << true;
        QTest::newRow("no row") << "" << 20240215 << 71440 << false;
    }
    void guardComparesWithTheStoredBuild()
    {
        QFETCH(QString, stored);
        QFETCH(int, afterD);
        QFETCH(int, afterT);
        QFETCH(bool, refused);
        TestDatabase db;
        // The delimiter is set to a comma so the accepted rows can check that DecimalDelim is read
        // from this row; with no row it stays empty.
        db.exec("update accounts_dep.ver set delim=','");
        if (stored.isEmpty())
            db.exec("delete from accounts_dep.ver");
        else
            db.exec("update accounts_dep.ver set d=" + stored.section(',', 0, 0) + ", t=" + stored.section(',', 1));
        AppHarness app(db, {20240215, 71440});
        // The start-up's login only reads the number: an older one is raised by the login with a code.
        if (!refused) {
            // Before the login, the stored date is still what the row held (0 through coalesce
            // when there is no row), so start-up alone writes nothing.
            QCOMPARE(db.scalar("select coalesce(max(d), 0) from accounts_dep.ver").toString(),
                     stored.isEmpty() ? QString("0") : stored.section(',', 0, 0));
            // Logging in with the warehouse code raises or inserts the row; closing Form1 then
            // ends the program.
            app.login(testing::accessCode("warehouse"), [](TForm1 *j) { j->close(); });
        }
        // Exactly one row is left in every case: inserted, raised or untouched.
        QCOMPARE(db.count("select count(*) from accounts_dep.ver"), 1);
        QCOMPARE(db.scalar("select d from accounts_dep.ver").toInt(), afterD);
        QCOMPARE(db.scalar("select t from accounts_dep.ver").toInt(), afterT);
        QCOMPARE(app.ended(), true);
        // Form1 holds this build's number whether or not it was refused.
        QCOMPARE(Form1->BuildDate, 20240215);
        QCOMPARE(Form1->BuildTime, 71440);
        // Form23's Timer1 is left running only when the build was refused.
        QCOMPARE(Form23->Timer1->isActive(), refused);
        if (refused) {
            QCOMPARE(app.dialogs->messages.size(), 1);
            QCOMPARE(app.dialogs->messages[0].text,
                     QString("Версия программы не соответсвует БД! Запустите программу через 5 мин."));
            QCOMPARE(app.dialogs->messages[0].title, QString("Ошибка"));
        } else {
            QVERIFY2(app.dialogs->messages.isEmpty(), qPrintable(app.dialogs->messages.value(0).text));
            // The title shows the build as date.time.
            QCOMPARE(Form23->windowTitle(), QString("Авторизация (build: 20240215.71440)"));
            QCOMPARE(DataModule6->DecimalDelim, QString(stored.isEmpty() ? "" : ","));
        }
    }

    void runningOlderBuildStopsAtTheNextTimerTick()
    {
        TestDatabase db;
        AppHarness app(db, {20240215, 71440});
        QVERIFY(!app.ended());
        // A build that passed start-up is checked again every 30000 ms by Form1's Timer1.
        QCOMPARE(Form1->Timer1->interval(), 30000);
        QVERIFY(Form1->Timer1->isActive());
        // The stored build is moved past this one after start-up.
        db.exec("update accounts_dep.ver set d=20240301, t=0");
        // The timeout signal is invoked directly, so the check runs synchronously before the next
        // line instead of after 30 seconds.
        QMetaObject::invokeMethod(Form1->Timer1, "timeout", Qt::DirectConnection);
        QVERIFY(app.ended());
        QCOMPARE(app.dialogs->messages.size(), 1);
    }

    // The guard's first run belongs to the start-up: a database it cannot read ends the program there with the
    // start-up's message; later the same failure is shown as database errors are and the program goes on.
    void guardFailingAtStartUpEndsTheProgram()
    {
        TestDatabase db;
        // Renaming the table makes the guard's first read fail during start-up.
        db.exec("alter table accounts_dep.ver rename to ver_gone");
        AppHarness app(db, {20240215, 71440});
        QVERIFY(app.ended());
        QCOMPARE(app.dialogs->messages.size(), 1);
        QCOMPARE(app.dialogs->messages[0].text, QString("Подключение к БД отсутсвует!!!"));
        QCOMPARE(app.dialogs->messages[0].title, QString("Ошибка!"));
        QVERIFY(app.dialogs->messages[0].icon == MsgIcon::Error);
        // The failure at start-up goes only to messages, not to the errors list, and Form23 is
        // never shown.
        QVERIFY(app.dialogs->errors.isEmpty());
        QVERIFY(!Form23->isVisible());

        TestDatabase later;
        AppHarness running(later, {20240215, 71440});
        // Here the table disappears after start-up, so only the timer's later run meets the
        // failure. It is reported through errors naming the table, and the program keeps running.
        later.exec("alter table accounts_dep.ver rename to ver_gone");
        QMetaObject::invokeMethod(Form1->Timer1, "timeout", Qt::DirectConnection);
        QVERIFY(!running.ended());
        QCOMPARE(running.dialogs->errors.size(), 1);
        QVERIFY(running.dialogs->errors[0].contains("ver"));
    }

    // A database whose schema is older than this build needs is not worked on: the administrator upgrades it.
    void anOutdatedSchemaIsRefused()
    {
        TestDatabase db;
        // Removing the highest schema_version row makes the schema look one version older than
        // this build needs.
        db.exec("delete from accounts_dep.schema_version where version = (select max(version) from "
                "accounts_dep.schema_version)");
        AppHarness app(db, {20240215, 71440});
        QVERIFY(app.ended());
        QCOMPARE(app.dialogs->messages.size(), 1);
        QCOMPARE(app.dialogs->messages[0].text, QString("База данных не обновлена: выполните tabel --upgrade-database"));
        QCOMPARE(app.dialogs->messages[0].title, QString("Ошибка"));
        // The refusal comes before Form23 exists.
        QVERIFY(Form23 == nullptr);
    }

    void unreachableServerShowsOneMessageAndEnds()
    {
        // The harness is built from arguments alone, so it connects to a socket directory that
        // does not exist.
        AppHarness app(QStringList{"tabel", "kovra_erp", "/nonexistent/socket/dir"}, {20240215, 71440});
        QVERIFY(app.ended());
        QCOMPARE(app.dialogs->messages.size(), 1);
        // The message, then what was tried and the server's reason.
        const QString text = app.dialogs->messages[0].text;
        QVERIFY2(text.startsWith("Подключение к БД отсутсвует!!!\n\nПодключение: сервер /nonexistent/socket/dir, "
                                 "порт 5432, база kovra_erp, пользователь sys.\n"),
                 qPrintable(text));
        // The server's reason includes the socket path tried: the directory followed by .s.PGSQL
        // and the port.
        QVERIFY2(text.contains("/nonexistent/socket/dir/.s.PGSQL.5432"), qPrintable(text));
        QCOMPARE(app.dialogs->messages[0].title, QString("Ошибка!"));
        QVERIFY(app.dialogs->messages[0].icon == MsgIcon::Error);
        QVERIFY(Form23 == nullptr);
        QVERIFY(app.dialogs->errors.isEmpty());
    }

    void wrongDatabaseNeverShowsThePassword()
    {
        // The server exists here but the database does not; the message must name the database.
        AppHarness app(QStringList{"tabel", "no_such_database", testing::socketDir()}, {20240215, 71440});
        QVERIFY(app.ended());
        QCOMPARE(app.dialogs->messages.size(), 1);
        // The password from Options must appear nowhere in the message.
        QVERIFY(!app.dialogs->messages[0].text.contains("wexlobu"));
        QVERIFY2(app.dialogs->messages[0].text.contains("no_such_database"), qPrintable(app.dialogs->messages[0].text));
        QVERIFY(Form23 == nullptr);
    }
};

// QTEST_MAIN supplies main, which runs each private slot in order. The moc include is needed
// because this Q_OBJECT class is defined in the .cpp file.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"

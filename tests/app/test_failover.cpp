// A primary and its streaming standby, two real servers each with its socket in a folder of its own: the
// workshop goes on working when the primary fails and the standby is promoted, and month-end printing reads
// from the standby what it would read from the primary.
#include "AppHarness.h"
#include "AccessCodes.h"
#include "AccessRoles.h"
#include "ChangeFeed.h"
#include "Clock.h"
#include "CommandLine.h"
#include "Connection.h"
#include "DbError.h"
#include "DbGrid.h"
#include "JournalEntries.h"
#include "ScreenTesting.h"
#include "Unit1.h"
#include "Unit11.h"
#include "Unit4.h"
#include "Unit6.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace platform;
using namespace testing;

namespace {

const QDate Wednesday(2024, 3, 6);
// Long enough for a busy machine; every wait ends at its deadline instead of hanging the run. A wait for
// something the event loop brings is shorter: a failed one waits twice as long again for its message.
constexpr int Deadline = 60000;
constexpr int Soon = 20000;

const QString Scripts = QString(SOURCE_DIR) + "/scripts/db";
const QString Fixture = QString(SOURCE_DIR) + "/tests/support/db_fixture.sh";

// Runs a script of the source tree; the failure's output, or empty when it worked.
QString runScript(const QString &script, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TABEL_PROGRAM", TABEL_PROGRAM);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(script, args);
    if (!p.waitForFinished(Deadline * 2)) {
        p.kill();
        p.waitForFinished();
        return script + " " + args.join(' ') + ": did not end in time";
    }
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return {};
    return script + " " + args.join(' ') + ": " + QString::fromUtf8(p.readAll());
}

// One value from a server of the pair, as the tests' superuser, on a connection of its own.
QVariant serverScalar(const QString &socket, const QString &sql)
{
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "pair_probe");
        db.setHostName(socket);
        db.setPort(5432);
        db.setUserName("tabel_test");
        db.setPassword(qEnvironmentVariable("TABEL_TEST_ADMIN_PASSWORD"));
        db.setDatabaseName("postgres");
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                value = q.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("pair_probe");
    return value;
}

// Waits until the standby has replayed everything the primary has written so far.
bool standbyCaughtUp(const QString &primary, const QString &standby)
{
    const QString written = serverScalar(primary, "select pg_current_wal_lsn()::text").toString();
    if (written.isEmpty())
        return false;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < Deadline) {
        if (serverScalar(standby, QString("select pg_last_wal_replay_lsn() >= '%1'::pg_lsn").arg(written)).toBool())
            return true;
        QThread::msleep(50);
    }
    return false;
}

// Every timesheet cell of the journal's rows against the hours of its entries: the cells that differ.
int cellsUnlikeTheirEntries(const TestDatabase &db)
{
    return db.count(R"(
        select count(*) from (
            select h.w_id, h.smena, make_date(h.year, h.month, substr(c.key, 2)::int) as data, c.value::int as hours
              from accounts_dep.h_tabel h, jsonb_each_text(to_jsonb(h)) c
             where h.smena is not null and c.key ~ '^d[0-9]+$' and c.value is not null
        ) cells full join (
            select w_id, smena, data, sum(time)::int as hours from accounts_dep.smena group by 1, 2, 3
        ) entries using (w_id, smena, data)
        where cells.hours is distinct from entries.hours)");
}

// An entry's place: its worker, date and shift.
QString place(int worker, const QDate &date, int smena)
{
    return QString("%1 %2 %3").arg(worker).arg(date.toString(Qt::ISODate)).arg(smena);
}

QSet<QString> storedPlaces(const TestDatabase &db)
{
    const QString all = db.scalar("select string_agg(concat_ws(' ', w_id, data, smena), ';') from accounts_dep.smena")
                            .toString();
    const QStringList places = all.split(';', Qt::SkipEmptyParts);
    return {places.cbegin(), places.cend()};
}

// The journal's editor, opened with "Добавить": picks the worker and the operation, types the quantity and
// the hours, saves.
void saveThroughTheEditor(AppHarness &app, TForm1 *journal, int worker, int operation, int hours)
{
    queueWorkerPick(app, worker, WorkerPicker::ForShiftEntry);
    app.dialogs->onModal<TForm4>([operation](TForm4 *list) {
        QVERIFY(DataModule6->Oper.locate("id", operation));
        click(list->Button2);
    });
    app.dialogs->onModal<TForm11>([hours](TForm11 *e) {
        click(e->Button3);
        click(e->Button4);
        setBox(e->Edit3, "5");
        setBox(e->Edit6, QString::number(hours));
        click(e->Button1);
    });
    click(journal->Button1);
}

} // namespace

class TestFailover : public QObject {
    Q_OBJECT

    QTemporaryDir folders;
    QString primary, standby;
    std::unique_ptr<TestDatabase> db;
    int ivanov = 0, petrov = 0, sidorov = 0, kuznetsov = 0, planing = 0, trimming = 0, product = 0;

    QString file(const QString &name) const { return folders.filePath(name); }

    // The program's command on the test database at the servers given; no access code in the environment.
    Outcome command(QStringList args, const QString &servers)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("TABEL_ACCESS_CODE");
        args << "--code" << testing::accessCode("full2") << db->name() << servers;
        return runWithoutDisplay(TABEL_PROGRAM, args, env);
    }

private slots:
    // The pair is made once: the failover, the last test, leaves the standby as the only server.
    void initTestCase()
    {
        if (!QFileInfo(QString("/usr/lib/postgresql/15/bin/pg_basebackup")).isExecutable())
            QSKIP("the PostgreSQL server's programs are not installed");
        QVERIFY(folders.isValid());
        // The servers run as the postgres account when the tests run as root.
        QFile::setPermissions(folders.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther);
        primary = folders.filePath("primary");
        standby = folders.filePath("standby");
        QString failure = runScript(Fixture, {"start", primary});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        failure = runScript(Scripts, {"standby", "--sync", primary, standby});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Every connection of these tests, the program's and the tests' own, names both servers.
        qputenv("TABEL_TEST_SOCKET", (primary + "," + standby).toUtf8());
        db = std::make_unique<TestDatabase>();
        ivanov = db->addWorker("Иванов И.И.");
        petrov = db->addWorker("Петров П.П.");
        sidorov = db->addWorker("Сидоров С.С.");
        kuznetsov = db->addWorker("Кузнецов К.К.");
        planing = db->addOperation("Вагонка 12х96", "Строжка", 1.5, &product);
        const int painting = db->addOperation("Щит 18х600", "Покраска", 2.25);
        trimming = db->addOperation("Брус 50х50", "Торцовка", 1.0);
        db->addEntry(ivanov, planing, 1, QDate(2024, 3, 1), 8, 10, 1, 1.5);
        db->addEntry(ivanov, painting, 2, QDate(2024, 3, 15), 4, 4, 0, 2.25);
        db->addEntry(petrov, planing, 1, QDate(2024, 3, 31), 6, 20, 2, 1.5);
        db->addMaintenance(petrov, 7777, 1, QDate(2024, 3, 2), 3, 100);
        // The rows above were written as the administrator, whose writes the timesheet does not follow.
        const Outcome rebuilt = command({"--rebuild-month", "--month", "03.2024"}, primary);
        QVERIFY2(rebuilt.exitCode == 0, qPrintable(rebuilt.err));
    }
    void cleanupTestCase()
    {
        Clock::set({});
        db.reset();
        for (const QString &server : {primary, standby})
            if (!server.isEmpty())
                runScript(Scripts, {"stop", "--immediate", server});
    }

    // With --read-only the month-end printing reads from the standby, and prints what it would print from
    // the primary; without it, and for a command that writes, the standby is refused with the reason.
    void readingCommandsAtTheStandby()
    {
        // A build number older than the program's, which a reading command cannot raise: a standby takes no
        // writes, and with --read-only the primary takes none either.
        db->exec("update accounts_dep.ver set d=0, t=0");
        QVERIFY(standbyCaughtUp(primary, standby));
        const Outcome atPrimary =
            command({"--print-timesheet", "--month", "03.2024", "--out", file("t.pdf"), "--read-only"}, primary);
        QVERIFY2(atPrimary.exitCode == 0 && !atPrimary.err.contains("резервного"), qPrintable(atPrimary.err));
        QCOMPARE(db->count("select d from accounts_dep.ver"), 0);
        // Each report, and a line it must print.
        const QList<std::pair<QStringList, QString>> reports{
            {{"--print-report", "--report", "workers", "--month", "03.2024"}, "Иванов И.И."},
            {{"--print-report", "--report", "products-detail", "--month", "03.2024"}, "Вагонка 12х96"},
            {{"--print-timesheet", "--month", "03.2024"}, "Петров П.П."},
            {{"--print-overview", "--month", "03.2024"}, "Сводка месяца: Март 2024"},
        };
        for (const auto &[report, line] : reports) {
            const Outcome there = command(report + QStringList{"--out", file("standby.pdf"), "--read-only"},
                                          primary + "," + standby);
            QVERIFY2(there.exitCode == 0, qPrintable(there.err));
            QVERIFY2(there.err.contains("Данные читаются с резервного сервера " + standby), qPrintable(there.err));
            const Outcome here = command(report + QStringList{"--out", file("primary.pdf")}, primary);
            QVERIFY2(here.exitCode == 0, qPrintable(here.err));
            QVERIFY(!here.err.contains("резервного"));
            const QString printed = pdfText(file("primary.pdf"));
            QVERIFY2(printed.contains(line), qPrintable(printed));
            QCOMPARE(pdfText(file("standby.pdf")), printed);
        }
        // The workbooks are written from the standby as well.
        for (const QStringList &book : {QStringList{"--export-timesheet", "--month", "03.2024"},
                                        QStringList{"--export-production", "--month", "03.2024"},
                                        QStringList{"--export-prices"}}) {
            const Outcome there = command(book + QStringList{"--out", file("book.xlsx"), "--read-only"}, standby);
            QVERIFY2(there.exitCode == 0 && QFileInfo(file("book.xlsx")).size() > 0, qPrintable(there.err));
        }

        // The standby alone: a workstation's connection, and a command that writes, are told it only reads.
        for (const QStringList &writing : {QStringList{"--print-timesheet", "--month", "03.2024", "--out",
                                                       file("refused.pdf")},
                                           QStringList{"--rebuild-month", "--month", "03.2024"}}) {
            const Outcome refused = command(writing, standby);
            QCOMPARE(refused.exitCode, 1);
            QVERIFY2(refused.reason().contains("Нет соединения с основным сервером базы данных: " + standby +
                                               " — резервный сервер, он только читает."),
                     qPrintable(refused.err));
        }
        const Outcome asked = command({"--rebuild-month", "--month", "03.2024", "--read-only"}, primary);
        QCOMPARE(asked.exitCode, 2);
        QVERIFY2(asked.reason().contains("только на основном сервере"), qPrintable(asked.err));
    }

    // A login where only a standby answers is told so, not that its code is wrong; a wrong code still is one.
    void loginWhereOnlyAStandbyAnswers()
    {
        Connection connection("standby_login");
        connection.setConnectionString(db->connectionString().replace(primary + "," + standby, standby));
        try {
            connection.openAs(accessLogin("full2"), testing::accessCode("full2"));
            QFAIL("no failure where only a standby answers");
        } catch (const DbError &e) {
            QVERIFY2(e.serverText().startsWith("Нет соединения с основным сервером базы данных: " + standby),
                     qPrintable(e.serverText()));
        }
        QCOMPARE(connection.openAs(accessLogin("full2"), "not the code"), LoginOutcome::Refused);
        QVERIFY(!connection.isOpen());
    }

    // The primary fails while entries are being saved; the standby is promoted. Every entry confirmed before
    // the failure is there, every timesheet cell equals its entries, the journal is told of the loss once and
    // works on, and a listener on another connection hears of the next save.
    void failoverKeepsEveryConfirmedEntry()
    {
        Clock::set(QDateTime(Wednesday, QTime(9, 0)));
        // The commands raised the stored build number to the program's, which the test's screens are older
        // than.
        db->exec("update accounts_dep.ver set d=0, t=0");
        AppHarness app(*db);
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            saveThroughTheEditor(app, j, kuznetsov, planing, 2);
            QCOMPARE(j->DBGrid2->dataset()->recordCount(), 1);

            // Another workstation listening, with a connection of its own.
            const auto listener = db->connectedDataModule("reporting");
            QList<ChangeNotice> heard;
            connect(&listener->Changes, &ChangeFeed::noticed, this, [&heard](const ChangeNotice &n) { heard << n; });

            // The write unit saves entries of April one after another until the server is gone.
            QStringList confirmed;
            std::mutex guard;
            QString stoppedBy;
            std::unique_ptr<QThread> writer(QThread::create([&] {
                const auto dm = db->connectedDataModule();
                const int workers[] = {ivanov, petrov, sidorov};
                for (int i = 0; i < 3 * 30 * 3; ++i) {
                    const JournalEntries::Entry e{workers[i % 3], product, planing, "1.5", 10, 0,
                                                  QDate(2024, 4, 1).addDays(i / 3 % 30), 1 + i / 90, 0, 1};
                    try {
                        if (JournalEntries::add(*dm, e, e.date) != JournalEntries::Outcome::Done) {
                            stoppedBy = "refused";
                            return;
                        }
                    } catch (const std::exception &failure) {
                        stoppedBy = QString::fromUtf8(failure.what());
                        return;
                    }
                    std::lock_guard lock(guard);
                    confirmed << place(e.worker, e.date, e.smena);
                }
            }));
            writer->start();
            const auto savedSoFar = [&] {
                std::lock_guard lock(guard);
                return confirmed.size();
            };
            QElapsedTimer waited;
            waited.start();
            while (savedSoFar() < 20 && waited.elapsed() < Deadline && !writer->isFinished())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            QVERIFY2(savedSoFar() >= 20, qPrintable(stoppedBy));

            // The primary fails at once, as a machine that loses its power.
            QString failure = runScript(Scripts, {"stop", "--immediate", primary});
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QVERIFY(writer->wait(Deadline));
            // It was stopped by the failure, in the middle of its work.
            QVERIFY2(stoppedBy.contains(ConnectionLostText), qPrintable(stoppedBy));

            // The journal's next action finds the session gone and says so; the build check of the journal's
            // timer does not say it again. Once the standby is promoted, the next action works there.
            click(j->Button8);
            QCOMPARE(app.dialogs->errors.size(), 1);
            QVERIFY2(app.dialogs->errors[0].startsWith(ConnectionLostText), qPrintable(app.dialogs->errors[0]));
            QMetaObject::invokeMethod(j->Timer1, "timeout", Qt::DirectConnection);
            QCOMPARE(app.dialogs->errors.size(), 1);
            failure = runScript(Scripts, {"promote", standby});
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            click(j->Button8);
            QCOMPARE(app.dialogs->errors.size(), 1);
            QCOMPARE(DataModule6->ADO_DB.serverHost(), standby);
            QCOMPARE(j->DBGrid2->dataset()->recordCount(), 1);

            db->reconnect();
            const QSet<QString> stored = storedPlaces(*db);
            for (const QString &entry : std::as_const(confirmed))
                QVERIFY2(stored.contains(entry), qPrintable(entry + " was confirmed and is gone"));
            QCOMPARE(cellsUnlikeTheirEntries(*db), 0);

            // The listener's connection comes back by itself; it hears of the journal's next save.
            QTRY_COMPARE_WITH_TIMEOUT(listener->ADO_DB.serverHost(), standby, Soon);
            heard.clear();
            saveThroughTheEditor(app, j, kuznetsov, trimming, 3);
            QCOMPARE(app.dialogs->errors.size(), 1);
            QCOMPARE(j->DBGrid2->dataset()->recordCount(), 2);
            QTRY_VERIFY_WITH_TIMEOUT(std::any_of(heard.cbegin(), heard.cend(),
                                                 [](const ChangeNotice &n) {
                                                     return n.table == "smena" && n.date == Wednesday;
                                                 }),
                                     Soon);
            QCOMPARE(db->dayCell(kuznetsov, "smena", 1, Wednesday).toInt(), 5);
            QCOMPARE(cellsUnlikeTheirEntries(*db), 0);
            qInfo("%lld entries confirmed before the failure; the writer stopped with: %s",
                  qlonglong(confirmed.size()), qPrintable(stoppedBy.section('\n', 0, 0)));
        });
        QVERIFY2(app.dialogs->problems.isEmpty(), qPrintable(app.dialogs->problems.join("; ")));
        QVERIFY2(app.dialogs->modalsShown.contains("TForm1"), qPrintable(app.dialogs->errors.join("; ")));
    }
};

QTEST_MAIN(TestFailover)
#include "test_failover.moc"

// The month-end commands run as a scheduled job runs them: the program itself, with no display, on the
// test database; what they write is compared with what the screens write.
#include "AppHarness.h"
#include "AccessCodes.h"
#include "Clock.h"
#include "CommandLine.h"
#include "Locale.h"
#include "MonthOverview.h"
#include "MonthTimesheet.h"
#include "PeriodReports.h"
#include "ScopedLocale.h"
#include "Unit1.h"
#include "Unit16.h"
#include "Unit18.h"
#include "Unit6.h"
#include "XlsxReadBack.h"

#include <QAction>
#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace platform;
using namespace testing;

namespace {

// The program with the arguments, then the database; no display, no access code in the environment.
Outcome run(const TestDatabase &db, QStringList args, const QString &code = testing::accessCode("full2"))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("TABEL_ACCESS_CODE");
    if (!code.isEmpty())
        args << "--code" << code;
    args << db.name() << socketDir();
    return runWithoutDisplay(TABEL_PROGRAM, args, env);
}

// The history's records of timesheet rows: one for each row a rebuild writes.
const char *const TimesheetRecords = "select count(*) from accounts_dep.history where table_name = 'h_tabel'";

// Every row of a timesheet month as text, maintenance rows too.
QString timesheetRows(const TestDatabase &db)
{
    return db.scalar("select string_agg(concat_ws(',', smena, i_type, w_id, month, year, d1, d2, d3, d15, d31), ';' "
                     "order by smena, i_type, w_id) from accounts_dep.h_tabel where month=3 and year=2024")
        .toString();
}

} // namespace

class TestMonthEnd : public QObject {
    Q_OBJECT

    // The default locale before the workstation's is installed, put back when the tests end.
    const ScopedLocale keptLocale;
    std::unique_ptr<TestDatabase> db;
    QTemporaryDir dir;
    int ivanov = 0, petrov = 0;

    QString file(const QString &name) const { return dir.filePath(name); }

private slots:
    void initTestCase()
    {
        // The screens in this process read numbers as the program started from the command line does.
        installWorkstationLocale();
    }

    // March 2024: two workers, two operations, a maintenance row; an entry of April outside the month.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        ivanov = db->addWorker("Иванов И.И.");
        petrov = db->addWorker("Петров П.П.");
        const int planing = db->addOperation("Вагонка 12х96", "Строжка", 1.5);
        const int painting = db->addOperation("Щит 18х600", "Покраска", 2.25);
        db->addEntry(ivanov, planing, 1, QDate(2024, 3, 1), 8, 10, 1, 1.5);
        db->addEntry(ivanov, painting, 2, QDate(2024, 3, 15), 4, 4, 0, 2.25);
        db->addEntry(petrov, planing, 1, QDate(2024, 3, 31), 6, 20, 2, 1.5);
        db->addEntry(petrov, planing, 1, QDate(2024, 4, 1), 6, 100, 0, 1.5);
        db->addMaintenance(petrov, 7777, 1, QDate(2024, 3, 2), 3, 100);
        Clock::set(QDateTime(QDate(2024, 4, 10), QTime(9, 0)));
    }
    void cleanup()
    {
        Clock::set({});
        db.reset();
    }

    // The PDF of each period report carries the totals of the pages the report screen prepares.
    void reportToPdfCarriesTheScreensTotals()
    {
        // Ivanov 9 × 1.5 + 4 × 2.25 = 22.50, Petrov 18 × 1.5 = 27.00: 49.50 in all.
        const Outcome done = run(*db, {"--print-report", "--report", "workers", "--from", "01.03.2024", "--to",
                                       "2024-04-01", "--out", file("workers.pdf")});
        QVERIFY2(done.exitCode == 0, qPrintable(done.err));
        QVERIFY(done.err.contains("Отчет по рабочим за период с 01.03.2024 по 01.04.2024: 1 стр."));
        const QString text = pdfText(file("workers.pdf"));
        QVERIFY2(text.contains("Отчет по рабочим за период с 01.03.2024 по 01.04.2024"), qPrintable(text));
        for (const char *total : {"22.50", "27.00", "49.50", "Иванов И.И.", "Петров П.П."})
            QVERIFY2(text.contains(total), total);

        const auto dm = db->connectedDataModule();
        DataModule6 = dm.get();
        TForm16 byWorker;
        const QStringList screenTotals =
            preparePeriodReport(PeriodReport::ByWorker, QDate(2024, 3, 1), QDate(2024, 4, 1), 0).bands("summary")[0].texts;
        DataModule6 = nullptr;
        for (const QString &t : screenTotals)
            QVERIFY2(text.contains(t), qPrintable(t));

        // The same month named as a month, for each of the four reports.
        for (const char *report : {"products", "workers-detail", "products-detail"}) {
            const Outcome other =
                run(*db, {"--print-report", "--report", report, "--month", "03.2024", "--out", file("r.pdf")});
            QVERIFY2(other.exitCode == 0, qPrintable(other.err));
            QVERIFY(pdfText(file("r.pdf")).contains("за период с 01.03.2024 по 01.04.2024"));
        }
        const Outcome timesheet = run(*db, {"--print-timesheet", "--month", "2024-03", "--out", file("t.pdf")});
        QVERIFY2(timesheet.exitCode == 0, qPrintable(timesheet.err));
        QVERIFY(pdfText(file("t.pdf")).contains("Март 2024 г."));
    }

    // "Сводка месяца" as one page of PDF: its figures read back are the database's sums over the month.
    void overviewToPdfCarriesTheMonthsFigures()
    {
        const Outcome done = run(*db, {"--print-overview", "--month", "03.2024", "--out", file("overview.pdf")});
        QVERIFY2(done.exitCode == 0, qPrintable(done.err));
        QCOMPARE(done.err, QString("Сводка месяца Март 2024: 1 стр. в файле %1\n").arg(file("overview.pdf")));
        const QString page = pdfText(file("overview.pdf"));
        QCOMPARE(page.count('\f'), 1);
        const QString text = page.simplified();
        QVERIFY2(text.startsWith("Сводка месяца: Март 2024 (изменения — к месяцу «Февраль 2024»)"), qPrintable(text));

        // The row of figures reads as three lines: the captions, the values, the changes against February.
        const QString march = "between '2024-03-01' and '2024-03-31'";
        const qint64 entries = db->scalar("select (select count(*) from accounts_dep.smena where data " + march +
                                          ") + (select count(*) from accounts_dep.fatigue where d_date " + march + ")")
                                   .toLongLong();
        const qint64 hours = db->scalar("select (select sum(time) from accounts_dep.smena where data " + march +
                                        ") + (select sum(cnt) from accounts_dep.fatigue where d_date " + march + ")")
                                 .toLongLong();
        const QString fund = db->scalar("select (select sum(round((kol_vo - brak) * cena::numeric, 2)) from "
                                        "accounts_dep.smena where data " + march + ") + (select round(sum(cnt * price), 2) "
                                        "from accounts_dep.fatigue where d_date " + march + ")")
                                 .toString();
        const QStringList captions{"Записей", "Не принято", "Рабочих", "Часов", "Фонд оплаты, р.", "Брак"};
        QVERIFY2(text.contains(captions.join(' ')), qPrintable(text));
        // Ivanov's and Petrov's 3 entries and Petrov's maintenance work: 21 hours, 22.50 + 27.00 + 300.00.
        QCOMPARE(entries, 4);
        QCOMPARE(hours, 21);
        QCOMPARE(fund, QString("349.50"));
        const QString values = QString("%1 3 2 %2 %3 ").arg(entries).arg(hours).arg(QLocale().toString(fund.toDouble(), 'f', 2));
        QVERIFY2(text.contains(values), qPrintable(values + " in " + text));

        const auto dm = db->connectedDataModule();
        QStringList changes;
        for (const overview::FigureText &t : figureTexts(overview::MonthOverviewQueries(dm->ADO_DB).read(2024, 3)))
            changes << t.change;
        QVERIFY2(text.contains(changes.join(' ')), qPrintable(changes.join(' ') + " in " + text));
    }

    // The production summary the command writes has the cells the report screen's export writes.
    void exportMatchesTheScreensExport()
    {
        const Outcome done = run(*db, {"--export-production", "--from", "01.03.2024", "--to", "01.04.2024", "--out",
                                       file("production.xlsx")});
        QVERIFY2(done.exitCode == 0, qPrintable(done.err));
        QVERIFY(done.err.contains("Excel (2 из 2)"));

        // The command raised the stored build number to the program's, which the test's screens are older
        // than: a login would stop them, as it stops an older build.
        db->exec("update accounts_dep.ver set d=0, t=0");
        AppHarness app(*db);
        app.dialogs->onModal<TForm18>([](TForm18 *f) { click(f->Button6); });
        app.login(testing::accessCode("full2"), [](TForm1 *j) { j->N10->trigger(); });
        QCOMPARE(app.dialogs->errors, QStringList());
        QCOMPARE(app.openedWorkbooks.size(), 1);
        const testing::XlsxSheet screen = testing::readXlsx(app.openedWorkbooks[0]);
        const testing::XlsxSheet command = testing::readXlsx(file("production.xlsx"));
        // The header and two rows; the test's products belong to no nomenclature group, so no name.
        QCOMPARE(command.cells.size(), 13);
        QCOMPARE(command.cells, screen.cells);

        const Outcome summary = run(*db, {"--export-timesheet", "--month", "03.2024", "--out", file("t.xlsx")});
        QVERIFY2(summary.exitCode == 0, qPrintable(summary.err));
        QCOMPARE(testing::readXlsx(file("t.xlsx")).value("A1").toString(), QString("Март 2024"));
        const Outcome prices = run(*db, {"--export-prices", "--out", file("p.xlsx")});
        QVERIFY2(prices.exitCode == 0, qPrintable(prices.err));
        QCOMPARE(testing::readXlsx(file("p.xlsx")).value("A1").toString(), QString("Марка"));
    }

    // The command leaves the month as the screen's rebuild does, whatever the rows held before.
    void rebuildEqualsTheScreens()
    {
        {
            const auto dm = db->connectedDataModule();
            timesheets::rebuildMonth(*dm, 3, 2024, [](int, int) {});
        }
        const QString screen = timesheetRows(*db);
        QVERIFY(screen.contains(QString("1,0,%1,3,2024,8").arg(ivanov)));
        db->exec("update accounts_dep.h_tabel set d3=99 where i_type=0");
        db->exec(QString("delete from accounts_dep.h_tabel where w_id=%1 and i_type=0").arg(petrov));

        const int recorded = db->count(TimesheetRecords);
        const Outcome done = run(*db, {"--rebuild-month", "--month", "2024-03"});
        QVERIFY2(done.exitCode == 0, qPrintable(done.err));
        QCOMPARE(timesheetRows(*db), screen);
        QCOMPARE(done.reason(), QString("Табель за Март 2024 перестроен: исправлено строк — %1.")
                                    .arg(db->count(TimesheetRecords) - recorded));

        // Refused by the database (a closed month) where a row is to be corrected: its own text is the reason,
        // and nothing is changed. A month found right is not written, so there is nothing to refuse.
        db->exec("update accounts_dep.h_tabel set d3=99 where i_type=0");
        const QString damaged = timesheetRows(*db);
        db->refuseWrites("accounts_dep.h_tabel", "Месяц 03.2024 закрыт");
        const Outcome refused = run(*db, {"--rebuild-month", "--month", "03.2024"});
        QCOMPARE(refused.exitCode, 1);
        QCOMPARE(refused.reason(), QString("ERROR: Месяц 03.2024 закрыт"));
        QCOMPARE(timesheetRows(*db), damaged);
    }

    // A closed month whose timesheet agrees with the journal is no failure: the month-end script goes on. One
    // that differs is refused with the month's reason and left as it is.
    void rebuildOfAClosedMonth()
    {
        QCOMPARE(run(*db, {"--rebuild-month", "--month", "03.2024"}).exitCode, 0);
        db->exec("select set_config('tabel.role', 'full', false)");
        db->exec("insert into accounts_dep.closed_month(year, month) values (2024, 3)");
        const Outcome agrees = run(*db, {"--rebuild-month", "--month", "03.2024"});
        QCOMPARE(agrees.exitCode, 0);
        QCOMPARE(agrees.reason(), QString("Табель за Март 2024 уже совпадает с журналом."));

        db->exec("alter table accounts_dep.h_tabel disable trigger closed_month_guard");
        db->exec("update accounts_dep.h_tabel set d3=99 where i_type=0");
        db->exec("alter table accounts_dep.h_tabel enable trigger closed_month_guard");
        const QString damaged = timesheetRows(*db);
        const Outcome differs = run(*db, {"--rebuild-month", "--month", "03.2024"});
        QCOMPARE(differs.exitCode, 1);
        QVERIFY2(differs.reason().startsWith("Месяц «Март 2024» закрыт"), qPrintable(differs.reason()));
        QCOMPARE(timesheetRows(*db), damaged);
    }

    // A role may do from the command line what its screens let it do, and nothing else.
    void rolesAsOnTheScreens_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("reason");
        const QString pdf = file("role.pdf");
        const QStringList workers{"--print-report", "--report", "workers", "--month", "03.2024", "--out", pdf};
        const QStringList detailed{"--print-report", "--report", "products-detail", "--month", "03.2024", "--out", pdf};
        QTest::newRow("foreman, summary") << workers << testing::accessCode("foreman") << "Код доступа не дает права: этот отчет.";
        QTest::newRow("warehouse, blanks") << (detailed + QStringList{"--kind", "blanks"}) << testing::accessCode("warehouse")
                                           << "Код доступа не дает права: отчеты не только по готовой продукции.";
        QTest::newRow("reporting, rebuild") << QStringList{"--rebuild-month", "--month", "03.2024"} << testing::accessCode("reporting")
                                            << "Код доступа не дает права: перестроение табеля.";
        QTest::newRow("foreman, export")
            << QStringList{"--export-production", "--month", "03.2024", "--out", file("role.xlsx")} << testing::accessCode("foreman")
            << "Код доступа не дает права: сводка продукции в Excel.";
        QTest::newRow("wrong code") << workers << "9584" << "Введены неверные данные.";
        const QStringList overview{"--print-overview", "--month", "03.2024", "--out", pdf};
        QTest::newRow("foreman, overview") << overview << testing::accessCode("foreman")
                                           << "Код доступа не дает права: сводка месяца.";
        QTest::newRow("warehouse, overview") << overview << testing::accessCode("warehouse")
                                             << "Код доступа не дает права: сводка месяца.";
        QTest::newRow("reporting, overview") << overview << testing::accessCode("reporting") << "";
        QTest::newRow("warehouse, finished products") << detailed << testing::accessCode("warehouse") << "";
        QTest::newRow("foreman, code with spaces") << detailed << (QString(" ") + testing::accessCode("foreman") + " ") << "";
        QTest::newRow("reporting, summary") << workers << testing::accessCode("reporting") << "";
    }
    void rolesAsOnTheScreens()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, code);
        QFETCH(QString, reason);
        QFile::remove(file("role.pdf"));
        const Outcome outcome = run(*db, args, code);
        if (reason.isEmpty()) {
            QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.err));
            QVERIFY(QFile::exists(file("role.pdf")));
            return;
        }
        QCOMPARE(outcome.exitCode, 1);
        QCOMPARE(outcome.reason(), reason);
        QVERIFY(!QFile::exists(file("role.pdf")) && !QFile::exists(file("role.xlsx")));
        QCOMPARE(outcome.err.count('\n'), 1);
    }

    // A database that has seen a newer build refuses this one, which then writes nothing.
    void outdatedBuildRefused()
    {
        db->exec("update accounts_dep.ver set d=29991231, t=0");
        const QString before = timesheetRows(*db);
        const Outcome refused = run(*db, {"--rebuild-month", "--month", "03.2024"});
        QCOMPARE(refused.exitCode, 1);
        QCOMPARE(refused.reason(), QString("Версия программы не соответсвует БД! Запустите программу через 5 мин."));
        QCOMPARE(timesheetRows(*db), before);
    }

    // A command line that cannot be run says why in one line and exits with 2, before touching anything.
    void badArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown report") << QStringList{"--report", "totals", "--month", "03.2024", "--out", "x.pdf"}
                                        << "Неизвестный отчет «totals»: пишите products, products-detail, workers, "
                                           "workers-detail.";
        QTest::newRow("ends before it starts")
            << QStringList{"--report", "workers", "--from", "2024-03-31", "--to", "01.03.2024", "--out", "x.pdf"}
            << "Период кончается (01.03.2024) раньше, чем начинается (31.03.2024).";
        QTest::newRow("not a date")
            << QStringList{"--report", "workers", "--from", "31/03/2024", "--to", "01.04.2024", "--out", "x.pdf"}
            << "Параметр --from: «31/03/2024» не дата; пишите ДД.ММ.ГГГГ или ГГГГ-ММ-ДД.";
        QTest::newRow("no such folder")
            << QStringList{"--report", "workers", "--month", "03.2024", "--out", "/nonexistent/x.pdf"}
            << "Файл /nonexistent/x.pdf нельзя записать: такой папки нет.";
        QTest::newRow("a folder") << QStringList{"--report", "workers", "--month", "03.2024", "--out", "/tmp"}
                                  << "Файл /tmp нельзя записать: это папка.";
        QTest::newRow("unknown option") << QStringList{"--report", "workers", "--month", "03.2024", "--pdf", "x.pdf"}
                                        << "Неизвестный параметр --pdf.";
    }
    void badArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, reason);
        const Outcome outcome = run(*db, QStringList{"--print-report"} + args);
        QCOMPARE(outcome.exitCode, 2);
        QCOMPARE(outcome.err, reason + "\n");
    }

    // A value more than the database and the server is refused, not dropped (a forgotten file name would shift
    // the database into --out and the server into its place).
    void extraValuesAreRefused()
    {
        const Outcome shifted = run(*db, {"--export-prices", "--out", "x.xlsx", "лишнее"});
        QCOMPARE(shifted.exitCode, 2);
        QVERIFY2(shifted.err.startsWith("Лишний параметр: после параметров указываются только база и сервер, а "
                                        "указано 3: «лишнее», «"),
                 qPrintable(shifted.err));
    }

    // What a workstation would find: the connection, the schema's version against this build's need, the
    // build guard; 1 when the workstation could not work.
    void checkDatabaseSaysWhatItFinds()
    {
        const QStringList args{"--check-database", db->name(), socketDir()};
        const Outcome fine = runWithoutDisplay(TABEL_PROGRAM, args, QProcessEnvironment::systemEnvironment());
        QVERIFY2(fine.exitCode == 0, qPrintable(fine.err));
        QVERIFY2(fine.out.contains("пользователь sys — есть."), qPrintable(fine.out));
        QVERIFY2(fine.out.contains(QRegularExpression(R"(Версия схемы базы данных: (\d+), программе нужна \1\.)")),
                 qPrintable(fine.out));
        QVERIFY2(fine.out.contains("допускается."), qPrintable(fine.out));

        db->exec("delete from accounts_dep.schema_version where version = (select max(version) from "
                 "accounts_dep.schema_version)");
        const Outcome old = runWithoutDisplay(TABEL_PROGRAM, args, QProcessEnvironment::systemEnvironment());
        QCOMPARE(old.exitCode, 1);
        QCOMPARE(old.err.trimmed(), QString("База данных не обновлена: выполните tabel --upgrade-database"));
        // Nor does any command work on it.
        const Outcome refused = run(*db, {"--rebuild-month", "--month", "03.2024"});
        QCOMPARE(refused.exitCode, 1);
        QCOMPARE(refused.err.trimmed(), QString("База данных не обновлена: выполните tabel --upgrade-database"));

        const Outcome away = runWithoutDisplay(TABEL_PROGRAM, {"--check-database", "kovra_erp", "/nonexistent/dir"},
                                               QProcessEnvironment::systemEnvironment());
        QCOMPARE(away.exitCode, 1);
        QVERIFY2(away.err.startsWith("Подключение к БД отсутсвует!!! сервер /nonexistent/dir, порт 5432, база "
                                     "kovra_erp, пользователь sys: "),
                 qPrintable(away.err));
    }

    void helpAndVersionNeedNoDatabase()
    {
        QProcess p;
        p.start(TABEL_PROGRAM, {"--version"});
        p.waitForFinished(60000);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(QRegularExpression(R"(^Табель \(build: \d{8}\.\d+\)\nСхема базы данных: версия \d+\n$)")));
        p.start(TABEL_PROGRAM, {"--help"});
        p.waitForFinished(60000);
        QCOMPARE(p.exitCode(), 0);
        const QString help = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY(help.contains("tabel --print-report --report ОТЧЕТ"));
        QVERIFY(help.contains("Дата --to в период не входит"));
    }
};

QTEST_MAIN(TestMonthEnd)
#include "test_month_end.moc"

// Legacy import: a small former database read through the ODBC data source "Tabel" (SQLite), the test
// database filled through "Tabel_PgSQL", the former journal in the main connection.
#include "AppHarness.h"
#include "AccessCodes.h"
#include "Clock.h"
#include "CommandLine.h"
#include "Connection.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "LegacyImport.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit6.h"

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace platform;
using namespace testing;

namespace {

QString dayColumns(const QString &type)
{
    QStringList days;
    for (int d = 1; d <= 31; ++d)
        days << QString("d%1 %2").arg(d).arg(type);
    return days.join(", ");
}

// The six former tables as the former database declares them.
const QStringList FormerTables{
    "create table H_TABEL(id integer primary key, w_id integer, month integer, smena integer, year integer, " +
        dayColumns("smallint") + ")",
    "create table IZDEL(ID integer primary key, MARKA varchar(50), nom varchar(100), massa decimal)",
    "create table NOMENKL(Nom varchar(150), marka varchar(7))",
    "create table OPER(ID integer primary key, VID integer, NAIMEN smallint, CENA decimal, I_ID integer)",
    "create table VID_OPER(ID integer primary key, VID varchar(50))",
    "create table WORKERS(ID integer primary key, FIO varchar(50), ADDR varchar(100))",
};

// Former rows with Cyrillic names, empty day cells and gaps in the ids; product 20005 lies beyond the
// goods table's own key generator.
const QStringList FormerRows{
    "insert into H_TABEL(id, w_id, month, smena, year, d1, d2, d5) values (1, 1, 3, 1, 2024, 8, NULL, 7)",
    "insert into H_TABEL(id, w_id, month, smena, year, d2) values (3, 20, 3, 2, 2024, 6)",
    "insert into IZDEL values (1, 'Рама «Север»', 'Рамы', 2.5)",
    "insert into IZDEL values (20005, 'Дверь ДГ-21', 'Нет такой группы', NULL)",
    "insert into NOMENKL values ('Рамы', 'Р')",
    "insert into OPER values (1, 1, 0, 12.5, 1)",
    "insert into OPER values (4, 2, 1, 3.25, 20005)",
    "insert into VID_OPER values (1, 'Сварка')",
    "insert into VID_OPER values (2, 'Покраска')",
    "insert into WORKERS values (1, 'Иванов Иван', 'ул. Ленина, 1')",
    "insert into WORKERS values (20, 'Петрова Анна', NULL)",
};

// The former journal, reached by the main connection under its bare name.
const char *const FormerJournal =
    "create table public.smena(ID serial primary key, W_ID integer, I_ID integer, O_ID integer, KOL_VO integer, "
    "BRAK smallint, SMENA smallint, CENA float, color integer, time integer, ok varchar(255), DATA timestamp, "
    "vvod timestamp)";
const char *const FormerEntries =
    "insert into public.smena(id, w_id, i_id, o_id, kol_vo, brak, smena, cena, color, time, ok, data, vvod) values "
    "(2, 1, 1, 1, 10, 1, 1, 12.5, 0, 8, 'no', '2024-03-01', '2024-03-01 17:30'), "
    "(7, 20, 20005, 4, 4, NULL, 2, 3.25, 5, 6, 'ok', '2024-03-02', NULL)";

const QDate ImportedDay(2024, 3, 1);

// Everything the program shows of the tables the import writes, ids included where the import keeps them.
// The program's own maintenance operations are compared by kind: the import may give them new ids.
QString content(const TestDatabase &db)
{
    const QStringList queries{
        "select id, fio, s_staffpos_hl from accounts_dep.person",
        "select id, marka, nom, massa, id_class_item from accounts_dep.izdel",
        "select id, vid, naimen, i_id, cena_new from accounts_dep.oper where i_id < 7777",
        "select vid, naimen, i_id, cena_new from accounts_dep.oper where i_id >= 7777",
        "select o.vid, o.i_id, n.norma, n.price, n.prize from accounts_dep.norm n join accounts_dep.oper o on o.id = "
        "n.o_id",
        "select id, vid from accounts_dep.vid_oper",
        "select * from accounts_dep.smena",
        "select w_id, smena, month, year, i_type, " + dayColumns("").replace(" ,", ",") + " from accounts_dep.h_tabel",
        "select id, s_caption, s_code from cmn_contractor.person",
    };
    QStringList parts;
    for (const QString &q : queries)
        parts << db.scalar("select coalesce(string_agg(t::text, E'\\n' order by t::text), '') from (" + q + ") t")
                     .toString();
    return parts.join("\n--\n");
}

// The two data sources in an odbc.ini of the test run's own, and the former database in a SQLite file.
// The driver manager caches what it read of odbc.ini, so the file never changes: the target data source
// names no database and reaches the one PGDATABASE names, which each test sets to its own.
class DataSources {
public:
    DataSources()
    {
        writeFile(dir_.filePath("odbcinst.ini"), "[SQLite3]\nDriver=libsqlite3odbc.so\n"
                                                 "[PostgreSQL Unicode]\nDriver=psqlodbcw.so\n");
        writeFile(dir_.filePath("odbc.ini"),
                  QString("[Tabel]\nDriver=SQLite3\nDatabase=%1\n"
                          "[Tabel_PgSQL]\nDriver=PostgreSQL Unicode\nServername=%2\nPort=5432\n"
                          "Username=%3\nPassword=%4\n")
                      .arg(dir_.filePath("former.db"), testing::socketDir(), BuildCheckLogin, BuildCheckPassword));
        qputenv("ODBCSYSINI", dir_.path().toUtf8());
        qputenv("ODBCINI", dir_.filePath("odbc.ini").toUtf8());
    }

    // A new former database made of the statements, imported into target.
    void prepare(const TestDatabase &target, const QStringList &statements)
    {
        QFile::remove(dir_.filePath("former.db"));
        Connection former("former");
        former.openDataSource(LegacyImport::SourceDataSource, {}, {});
        for (const QString &sql : statements)
            execute(former, sql);
        qputenv("PGDATABASE", target.name().toUtf8());
    }

    // The environment in which a program started now finds the data sources.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ODBCSYSINI", dir_.path());
        env.insert("ODBCINI", dir_.filePath("odbc.ini"));
        return env;
    }

private:
    static void writeFile(const QString &path, const QString &text)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        f.write(text.toUtf8());
    }
    QTemporaryDir dir_;
};

QStringList column(Dataset &q, const QString &field)
{
    QStringList values;
    for (q.first(); !q.eof(); q.next())
        values << q.text(field);
    return values;
}

} // namespace

class TestImport : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<DataSources> sources;

    void prepareFormer(const QStringList &statements = FormerTables + FormerRows)
    {
        sources->prepare(*db, statements);
    }

    // Some data of the database's own, so that replacing and keeping it both show.
    void addCurrentData()
    {
        const int worker = db->addWorker("Сидоров Сидор");
        const int operation = db->addOperation("Старое изделие", "Старая операция", 9.99);
        db->addEntry(worker, operation, 1, ImportedDay, 5);
        db->exec(QString("insert into accounts_dep.h_tabel(w_id, month, year, d1, i_type) values (%1, 3, 2024, 4, 7777)")
                     .arg(worker));
        db->exec("insert into cmn_classifier.item(id, id_classifier, id_level, s_code, s_caption) "
                 "values (501, 1, 2, '501', 'Рамы')");
    }

    LegacyImport::Summary runImport(const LegacyImport::ProgressHandler &progress = {})
    {
        auto dm = db->connectedDataModule();
        return LegacyImport::run(dm->ADO_DB, progress);
    }
    // The same import started from the command line.
    QStringList importCommand(const QString &code = testing::accessCode("full2")) const
    {
        return {"--import-legacy", "--code", code, db->name(), socketDir()};
    }

private slots:
    void initTestCase() { sources = std::make_unique<DataSources>(); }
    void init()
    {
        db = std::make_unique<TestDatabase>();
        addCurrentData();
        db->exec(FormerJournal);
        db->exec(FormerEntries);
    }
    void cleanup()
    {
        Clock::set({});
        db.reset();
    }

    void importedDataShowsInTheProgram()
    {
        prepareFormer();
        QStringList labels;
        const LegacyImport::Summary summary = runImport([&labels](const LegacyImport::Progress &p) {
            labels << p.text();
            return true;
        });
        QVERIFY(labels.contains("H_TABEL: 1 из 2 записей"));
        QCOMPARE(summary.tables, QStringList({"H_TABEL: 2 из 2 записей", "IZDEL: 2 из 2 записей", "OPER: 2 из 2 записей",
                                              "VID_OPER: 2 из 2 записей", "WORKERS: 2 из 2 записей",
                                              "smena: 2 из 2 записей"}));
        QVERIFY(summary.notes.join("\n").contains("Нет такой группы"));

        auto dm = db->connectedDataModule();
        dm->Workers.open();
        QCOMPARE(column(dm->Workers, "fio"), QStringList({"Иванов Иван", "Петрова Анна"}));
        dm->Izdel.open();
        QCOMPARE(column(dm->Izdel, "marka"), QStringList({"Дверь ДГ-21", "Рама «Север»"}));
        QVERIFY(dm->Izdel.locate("id", 1));
        QCOMPARE(dm->Izdel.text("nom"), QString("Рамы"));
        QVERIFY(dm->Izdel.locate("id", 20005));
        QVERIFY(dm->Izdel.value("nom").isNull());
        QCOMPARE(dm->Izdel.toDouble("massa"), 0.0);

        // The former price is the operation's price in the operations list and the entry editor's picker.
        dm->Oper.open();
        QCOMPARE(dm->Oper.recordCount(), 2);
        QVERIFY(dm->Oper.locate("id", 4));
        QCOMPARE(dm->Oper.text("MARKA") + "; " + dm->Oper.text("VID") + "; " + dm->Oper.text("nmn"),
                 QString("Дверь ДГ-21; Покраска; Заготовки"));
        QCOMPARE(dm->Oper.toDouble("cena"), 3.25);

        // Empty day cells stay empty; the timesheet rows of maintenance works stay as they were.
        QCOMPARE(db->dayCell(1, "smena", 1, ImportedDay), QVariant(8));
        QVERIFY(db->dayCell(1, "smena", 1, ImportedDay.addDays(1)).isNull());
        QCOMPARE(db->dayCell(1, "smena", 1, QDate(2024, 3, 5)), QVariant(7));
        QVERIFY(db->dayCell(20, "smena", 2, ImportedDay).isNull());
        QCOMPARE(db->count("select count(*) from accounts_dep.h_tabel where i_type = 7777 and d1 = 4"), 1);

        // The journal lists the entries with the imported names and pay; no rejects recorded is none.
        Dataset &shift1 = dm->shiftQuery(1);
        shift1.setParam("data", ImportedDay);
        shift1.setParam("ok", "ta");
        shift1.open();
        QCOMPARE(shift1.recordCount(), 1);
        QCOMPARE(shift1.text("fio") + "; " + shift1.text("marka") + "; " + shift1.text("vid"),
                 QString("Иванов Иван; Рама «Север»; Сварка"));
        QCOMPARE(shift1.toDouble("summa"), 112.5);
        QCOMPARE(shift1.value("vvod").toDateTime(), QDateTime(ImportedDay, QTime(17, 30)));
        Dataset &shift2 = dm->shiftQuery(2);
        shift2.setParam("data", ImportedDay.addDays(1));
        shift2.setParam("ok", "ta");
        shift2.open();
        QCOMPARE(shift2.text("fio") + "; " + shift2.text("brak") + "; " + shift2.text("summa"),
                 QString("Петрова Анна; 0; 13.00"));

        // The program's maintenance kinds and their hourly rates are still there to enter works with.
        QCOMPARE(db->scalar("select string_agg(v.vid || ' ' || n.price, ', ' order by v.id) from "
                            "accounts_dep.vid_oper v, accounts_dep.oper o, accounts_dep.norm n "
                            "where o.vid = v.id and n.o_id = o.id and v.id >= 7777")
                     .toString(),
                 QString("Хоз. работы 250.00, Ср. сдельная 0.00"));
    }

    void importingAgainGivesTheSameContent()
    {
        prepareFormer();
        runImport();
        const QString first = content(*db);
        runImport();
        QCOMPARE(content(*db), first);
    }

    void emptyFormerTablesEmptyTheirTargets()
    {
        prepareFormer(FormerTables);
        db->exec("delete from public.smena");
        const LegacyImport::Summary summary = runImport();
        QCOMPARE(summary.tables.first(), QString("H_TABEL: 0 из 0 записей"));
        QCOMPARE(db->count("select count(*) from accounts_dep.person"), 0);
        QCOMPARE(db->count("select count(*) from accounts_dep.izdel"), 0);
        QCOMPARE(db->count("select count(*) from accounts_dep.smena"), 0);
        QCOMPARE(db->count("select count(*) from accounts_dep.h_tabel where i_type = 0"), 0);
        QCOMPARE(db->count("select count(*) from accounts_dep.vid_oper where id < 7777"), 0);
        QCOMPARE(db->count("select count(*) from accounts_dep.oper where i_id < 7777"), 0);
        QCOMPARE(db->count("select count(*) from accounts_dep.oper where vid in (7777, 7778)"), 2);
    }

    void aFailedImportLeavesTheDatabaseAsItWas_data()
    {
        QTest::addColumn<QStringList>("former");
        QTest::addColumn<QString>("formerEntry");
        QTest::addColumn<QString>("message");
        QTest::newRow("a former price that is no number")
            << FormerTables + FormerRows + QStringList{"insert into OPER values (9, 1, 0, 'двенадцать', 1)"} << QString()
            << "Импорт остановлен на таблице OPER, запись 3 из 3 (id 9):\nзначение «двенадцать» поля cena не число";
        QTest::newRow("the server refuses the last journal entry")
            << FormerTables + FormerRows
            << "alter table public.smena alter brak type integer; "
               "insert into public.smena(id, w_id, i_id, o_id, kol_vo, brak, smena, cena, data) "
               "values (9, 1, 1, 1, 50000, 40000, 1, 1, '2024-03-04')"
            << "Импорт остановлен на таблице smena, запись 3 из 3 (id 9):\nERROR: value \"40000\" is out of range for type smallint\n";
        QTest::newRow("a former table is missing")
            << QStringList(FormerTables.mid(0, 5)) << QString() << "Таблица WORKERS прежней базы не читается:";
    }
    void aFailedImportLeavesTheDatabaseAsItWas()
    {
        QFETCH(QStringList, former);
        QFETCH(QString, formerEntry);
        QFETCH(QString, message);
        prepareFormer(former);
        if (!formerEntry.isEmpty())
            db->exec(formerEntry);
        const QString before = content(*db);
        QString error;
        try {
            runImport();
        } catch (const LegacyImport::ImportError &e) {
            error = e.text();
        }
        QVERIFY2(error.startsWith(message), qPrintable(error));
        QVERIFY(error.endsWith("База данных не изменена."));
        QCOMPARE(content(*db), before);
    }

    void rowsAddedAfterAnImportTakeNewIds()
    {
        prepareFormer();
        runImport();
        int product = 0;
        const int operation = db->addOperation("Новое изделие", "Новая операция", 2.0, &product);
        const int worker = db->addWorker("Новиков Николай");
        const int entry = db->addEntry(worker, operation, 1, ImportedDay, 4);
        QVERIFY(product > 20005);
        QVERIFY(worker > 20);
        QVERIFY(operation > 4);
        QVERIFY(entry > 7);
        // A new kind keeps below the program's own kinds.
        const int kind = db->scalar("select oper.vid from accounts_dep.oper where id=" + QString::number(operation)).toInt();
        QVERIFY(kind > 2 && kind < 7777);
    }

    void neverTwoImportsAtOnce()
    {
        prepareFormer();
        QString here;
        Outcome elsewhere;
        bool tried = false;
        runImport([&](const LegacyImport::Progress &) {
            if (tried)
                return true;
            tried = true;
            try {
                runImport();
            } catch (const LegacyImport::ImportError &e) {
                here = e.text();
            }
            elsewhere = runWithoutDisplay(TABEL_PROGRAM, importCommand(), sources->environment());
            return true;
        });
        QCOMPARE(here, QString("Импорт уже выполняется."));
        QCOMPARE(elsewhere.exitCode, 1);
        QVERIFY2(elsewhere.err.contains("Импорт уже выполняется на другом рабочем месте"), qPrintable(elsewhere.err));
    }

    void commandLineRunsWithoutAWindow()
    {
        prepareFormer();
        const Outcome done = runWithoutDisplay(TABEL_PROGRAM, importCommand(), sources->environment());
        QVERIFY2(done.exitCode == 0, qPrintable(done.err));
        // Progress goes to the error stream, as every command's does.
        QVERIFY(done.err.contains("H_TABEL: 2 из 2 записей\n"));
        QVERIFY(done.err.endsWith("Импорт завершён.\n"));
        QCOMPARE(db->count("select count(*) from accounts_dep.person"), 2);

        QProcessEnvironment noSources = sources->environment();
        noSources.insert("ODBCINI", "/nonexistent/odbc.ini");
        noSources.insert("ODBCSYSINI", "/nonexistent");
        const Outcome failed = runWithoutDisplay(TABEL_PROGRAM, importCommand(), noSources);
        QCOMPARE(failed.exitCode, 1);
        QVERIFY2(failed.err.startsWith("Нет подключения к прежней базе (источник данных ODBC «Tabel»)"),
                 qPrintable(failed.err));

        // It replaces what people are paid from: the full-access code only.
        const Outcome foreman = runWithoutDisplay(TABEL_PROGRAM, importCommand(testing::accessCode("foreman")), sources->environment());
        QCOMPARE(foreman.exitCode, 1);
        QVERIFY2(foreman.err.contains("перенос данных прежней базы"), qPrintable(foreman.err));
        QCOMPARE(db->count("select count(*) from accounts_dep.person"), 2);

        const Outcome unknown = runWithoutDisplay(TABEL_PROGRAM, {"--import-everything"}, sources->environment());
        QCOMPARE(unknown.exitCode, 2);
        QVERIFY(unknown.err.contains("tabel --import-legacy [база сервер]"));
    }

    void hiddenMenuItemShowsTheProgress()
    {
        prepareFormer();
        Clock::set(QDateTime(ImportedDay, QTime(9, 0)));
        AppHarness app(*db);
        QStringList labels;
        QStringList journal;
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            QVERIFY(!j->N12->isVisible());
            // Looks at the progress window from inside the import's own event processing.
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&labels] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *progress = qobject_cast<QProgressDialog *>(w); progress && progress->isVisible())
                        labels << progress->labelText();
            });
            watch.start(0);
            j->N12->trigger();
            watch.stop();
            j->Button8Click();
            for (int r = 0; r < j->DBGrid2->model()->rowCount(); ++r)
                journal << j->DBGrid2->cellText(r, "fio");
        });
        QVERIFY2(labels.contains("H_TABEL: 1 из 2 записей"), qPrintable(labels.join(" / ")));
        QVERIFY(labels.contains("smena: 2 из 2 записей"));
        QCOMPARE(app.dialogs->messages.size(), 1);
        QVERIFY(app.dialogs->messages[0].text.startsWith("Импорт завершён.\n\nH_TABEL: 2 из 2 записей\n"));
        QCOMPARE(journal, QStringList({"Иванов Иван"}));
    }
};

QTEST_MAIN(TestImport)
#include "test_import.moc"

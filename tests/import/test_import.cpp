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
#include <QMap>
#include <QProcess>
#include <QProgressDialog>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace platform;
using namespace testing;

namespace {

// Builds the 31 day columns, "d1 smallint, d2 smallint, … d31 smallint"; with an empty type it
// gives "d1 , d2 , … d31 ", which content() turns into a select list by replacing " ,".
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
// Two former entries: id 2 of worker 1 on 1 March with 10 made and 1 rejected at 12.5, and id 7 of
// worker 20 on product 20005 with rejects and entry time both NULL.
const char *const FormerEntries =
    "insert into public.smena(id, w_id, i_id, o_id, kol_vo, brak, smena, cena, color, time, ok, data, vvod) values "
    "(2, 1, 1, 1, 10, 1, 1, 12.5, 0, 8, 'no', '2024-03-01', '2024-03-01 17:30'), "
    "(7, 20, 20005, 4, 4, NULL, 2, 3.25, 5, 6, 'ok', '2024-03-02', NULL)";

// The first former entry's date and the day of the former timesheet's d1.
const QDate ImportedDay(2024, 3, 1);

// Everything the program shows of the tables the import writes, ids included where the import keeps them.
QString content(const TestDatabase &db)
{
    // The row sets of every table the import writes; norms are joined to their operation's id,
    // kind and product rather than listed by their own ids.
    const QStringList queries{
        "select id, fio, s_staffpos_hl from accounts_dep.person",
        "select id, marka, nom, massa, id_class_item from accounts_dep.izdel",
        "select id, vid, naimen, i_id, cena_new from accounts_dep.oper",
        "select o.id, o.vid, o.i_id, n.norma, n.price, n.prize from accounts_dep.norm n join accounts_dep.oper o on "
        "o.id = n.o_id",
        "select id, vid from accounts_dep.vid_oper",
        "select * from accounts_dep.smena",
        "select w_id, smena, month, year, i_type, " + dayColumns("").replace(" ,", ",") + " from accounts_dep.h_tabel",
        "select id, s_caption, s_code from cmn_contractor.person",
    };
    QStringList parts;
    // Each query's rows become one text sorted by their text form, so two imports writing rows in
    // another order still compare equal; coalesce keeps an empty table as an empty part.
    for (const QString &q : queries)
        parts << db.scalar("select coalesce(string_agg(t::text, E'\\n' order by t::text), '') from (" + q + ") t")
                     .toString();
    // "--" lines separate the tables, so a difference shows which query it lies in.
    return parts.join("\n--\n");
}

// A checksum of every table the test's login may read, the former journal's included.
QString checksums(const TestDatabase &db)
{
    return db
        .scalar("select string_agg(table_schema || '.' || table_name || ' ' || md5(query_to_xml(format("
                "'select string_agg(t::text, E''\\n'' order by t::text) as rows from %I.%I t', table_schema, "
                "table_name), true, false, '')::text), E'\\n' order by table_schema, table_name) "
                "from information_schema.tables where table_type = 'BASE TABLE' "
                "and table_schema not in ('pg_catalog', 'information_schema') "
                "and has_table_privilege(format('%I.%I', table_schema, table_name), 'select')")
        .toString();
}

// The two data sources in an odbc.ini of the test run's own, and the former database in a SQLite file.
// The driver manager caches what it read of odbc.ini, so the file never changes: the target data source
// names no database and reaches the one PGDATABASE names, which each test sets to its own.
class DataSources {
public:
    // Writes the driver list and both data sources into the temporary directory: "Tabel" is a
    // SQLite file there, and "Tabel_PgSQL" reaches the server through its socket directory with
    // the build-check login.
    DataSources()
    {
        writeFile(dir_.filePath("odbcinst.ini"), "[SQLite3]\nDriver=libsqlite3odbc.so\n"
                                                 "[PostgreSQL Unicode]\nDriver=psqlodbcw.so\n");
        writeFile(dir_.filePath("odbc.ini"),
                  QString("[Tabel]\nDriver=SQLite3\nDatabase=%1\n"
                          "[Tabel_PgSQL]\nDriver=PostgreSQL Unicode\nServername=%2\nPort=5432\n"
                          "Username=%3\nPassword=%4\n")
                      .arg(dir_.filePath("former.db"), testing::socketDir(), BuildCheckLogin, BuildCheckPassword));
        // unixODBC reads ODBCSYSINI and ODBCINI, so this process's driver manager finds these
        // files instead of the system's.
        qputenv("ODBCSYSINI", dir_.path().toUtf8());
        qputenv("ODBCINI", dir_.filePath("odbc.ini").toUtf8());
    }

    // A new former database made of the statements, imported into target.
    void prepare(const TestDatabase &target, const QStringList &statements)
    {
        // The former database file is deleted first, so only the given statements make up the next
        // former database.
        QFile::remove(dir_.filePath("former.db"));
        // A connection of its own named "former", opened on the source data source with empty user
        // and password.
        Connection former("former");
        former.openDataSource(LegacyImport::SourceDataSource, {}, {});
        // Each statement, table definitions first, runs on that connection in the order given.
        for (const QString &sql : statements)
            execute(former, sql);
        // Set after the former database is built and before any import, since the target data
        // source takes its database from PGDATABASE.
        qputenv("PGDATABASE", target.name().toUtf8());
    }

    // The environment in which a program started now finds the data sources.
    QProcessEnvironment environment() const
    {
        // systemEnvironment reads this process's environment at the call, PGDATABASE set by
        // prepare included, so a child process reaches the same test database.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ODBCSYSINI", dir_.path());
        env.insert("ODBCINI", dir_.filePath("odbc.ini"));
        return env;
    }

private:
    static void writeFile(const QString &path, const QString &text)
    {
        QFile f(path);
        // A file that cannot be written stops the run, since without it neither data source
        // exists.
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        f.write(text.toUtf8());
    }
    // Removed with its files when this object is destroyed, at the end of the whole test case.
    QTemporaryDir dir_;
};

// Walks the dataset from its first row to eof; the cursor is left past the last row, so a caller
// that reads further locates a row itself.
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
    // Made once in initTestCase, since the odbc.ini it writes never changes between tests.
    std::unique_ptr<DataSources> sources;

    // By default all six former tables with their rows; passing only FormerTables gives an empty
    // former database.
    void prepareFormer(const QStringList &statements = FormerTables + FormerRows)
    {
        sources->prepare(*db, statements);
    }

    // Some data of the database's own, so that replacing and keeping it both show.
    void addCurrentData()
    {
        // A worker, operation and entry of the database's own, a maintenance timesheet row (i_type
        // 7777, 4 hours on day 1) and the ERP classifier group 'Рамы', the only former product
        // group with a match; 'Нет такой группы' has none, which the import's notes report.
        const int worker = db->addWorker("Сидоров Сидор");
        const int operation = db->addOperation("Старое изделие", "Старая операция", 9.99);
        db->addEntry(worker, operation, 1, ImportedDay, 5);
        db->exec(QString("insert into accounts_dep.h_tabel(w_id, month, year, d1, i_type) values (%1, 3, 2024, 4, 7777)")
                     .arg(worker));
        db->exec("insert into cmn_classifier.item(id, id_classifier, id_level, s_code, s_caption) "
                 "values (501, 1, 2, '501', 'Рамы')");
    }

    // Each run connects a new data module and imports through its ADO_DB connection; the module
    // goes when the run returns. A refused import throws LegacyImport::ImportError.
    LegacyImport::Summary runImport(const LegacyImport::ProgressHandler &progress = {})
    {
        auto dm = db->connectedDataModule();
        return LegacyImport::run(dm->ADO_DB, progress);
    }
    // The same import started from the command line.
    QStringList importCommand(const QString &code = testing::accessCode("full2")) const
    {
        // The option, the access code, the database name and the server's socket directory; the
        // "full2" code unless another is given.
        return {"--import-legacy", "--code", code, db->name(), socketDir()};
    }

private slots:
    void initTestCase() { sources = std::make_unique<DataSources>(); }
    // The former journal is made as public.smena inside the test database itself, where the import
    // reads it through the main connection; the table must exist before the grant and the rows.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        addCurrentData();
        db->exec(FormerJournal);
        // The administrator lets the full-access code read the former journal, as the guide says.
        db->exec("grant select on public.smena to tabel_full");
        db->exec(FormerEntries);
    }
    void cleanup()
    {
        // Clock::set({}) clears the time the menu test fixes, so it does not reach the next test.
        Clock::set({});
        db.reset();
    }

    void importedDataShowsInTheProgram()
    {
        prepareFormer();
        QStringList labels;
        // The handler collects each progress label and returns true on every call.
        const LegacyImport::Summary summary = runImport([&labels](const LegacyImport::Progress &p) {
            labels << p.text();
            return true;
        });
        // Labels such as "1 из 2 записей" appear while a table is being moved.
        QVERIFY(labels.contains("H_TABEL: 1 из 2 записей"));
        // One summary line per table, in the order H_TABEL, IZDEL, OPER, VID_OPER, WORKERS, smena,
        // each counting rows moved of rows read.
        QCOMPARE(summary.tables,
                 QStringList({"H_TABEL: перенесено 2 из 2 записей", "IZDEL: перенесено 2 из 2 записей",
                              "OPER: перенесено 2 из 2 записей", "VID_OPER: перенесено 2 из 2 записей",
                              "WORKERS: перенесено 2 из 2 записей", "smena: перенесено 2 из 2 записей"}));
        // What was set aside on purpose.
        QCOMPARE(summary.notes,
                 QStringList({"NOMENKL: не переносится — группы номенклатуры берутся из классификатора ERP",
                              "Изделий без группы номенклатуры (в классификаторе ERP нет группы с таким названием): "
                              "1 — Нет такой группы",
                              "WORKERS: адреса (ADDR) не переносятся — среди данных работника адреса нет; в прежней "
                              "базе их 1"}));

        auto dm = db->connectedDataModule();
        dm->Workers.open();
        // Only the two former workers are listed: the database's own worker from addCurrentData is
        // gone.
        QCOMPARE(column(dm->Workers, "fio"), QStringList({"Иванов Иван", "Петрова Анна"}));
        dm->Izdel.open();
        QCOMPARE(column(dm->Izdel, "marka"), QStringList({"Дверь ДГ-21", "Рама «Север»"}));
        // Product 1's group 'Рамы' matched the classifier; product 20005's group did not, so its
        // nom is null, and its NULL massa reads as 0.
        QVERIFY(dm->Izdel.locate("id", 1));
        QCOMPARE(dm->Izdel.text("nom"), QString("Рамы"));
        QVERIFY(dm->Izdel.locate("id", 20005));
        QVERIFY(dm->Izdel.value("nom").isNull());
        QCOMPARE(dm->Izdel.toDouble("massa"), 0.0);

        // The former price is the operation's price in the operations list and the entry editor's picker.
        dm->Oper.open();
        // Two operations: the database's own was replaced by the former ones.
        QCOMPARE(dm->Oper.recordCount(), 2);
        QVERIFY(dm->Oper.locate("id", 4));
        QCOMPARE(dm->Oper.text("MARKA") + "; " + dm->Oper.text("VID") + "; " + dm->Oper.text("nmn"),
                 QString("Дверь ДГ-21; Покраска; Заготовки"));
        QCOMPARE(dm->Oper.toDouble("cena"), 3.25);

        // Empty day cells stay empty; the timesheet rows of maintenance works stay as they were.
        QCOMPARE(db->dayCell(1, "smena", 1, ImportedDay), QVariant(8));
        // Worker 1's shift 1 holds d1's 8 on 1 March, the NULL d2 stays empty and d5's 7 lands on
        // 5 March; worker 20 has hours only on day 2, so 1 March stays empty for shift 2.
        QVERIFY(db->dayCell(1, "smena", 1, ImportedDay.addDays(1)).isNull());
        QCOMPARE(db->dayCell(1, "smena", 1, QDate(2024, 3, 5)), QVariant(7));
        QVERIFY(db->dayCell(20, "smena", 2, ImportedDay).isNull());
        // The database's own maintenance row (i_type 7777, d1 4) survives the import.
        QCOMPARE(db->count("select count(*) from accounts_dep.h_tabel where i_type = 7777 and d1 = 4"), 1);

        // The journal lists the entries with the imported names and pay; no rejects recorded is none.
        Dataset &shift1 = dm->shiftQuery(1);
        // Shift 1 on 1 March lists entry 2 with pay (10 − 1) × 12.5 = 112.5 and its entry time
        // 17:30 kept.
        shift1.setParam("data", ImportedDay);
        shift1.setParam("ok", "ta");
        shift1.open();
        QCOMPARE(shift1.recordCount(), 1);
        QCOMPARE(shift1.text("fio") + "; " + shift1.text("marka") + "; " + shift1.text("vid"),
                 QString("Иванов Иван; Рама «Север»; Сварка"));
        QCOMPARE(shift1.toDouble("summa"), 112.5);
        QCOMPARE(shift1.value("vvod").toDateTime(), QDateTime(ImportedDay, QTime(17, 30)));
        // Shift 2 on 2 March: entry 7's NULL rejects show as 0 and its pay is 4 × 3.25 = 13.00.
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

    // A second import of the same former database leaves the same rows, ids included where
    // content() lists them.
    void importingAgainGivesTheSameContent()
    {
        prepareFormer();
        runImport();
        const QString first = content(*db);
        runImport();
        QCOMPARE(content(*db), first);
    }

    // Empty former tables and an empty former journal.
    void emptyFormerTablesEmptyTheirTargets()
    {
        prepareFormer(FormerTables);
        db->exec("delete from public.smena");
        const LegacyImport::Summary summary = runImport();
        // The first summary line counts 0 of 0.
        QCOMPARE(summary.tables.first(), QString("H_TABEL: перенесено 0 из 0 записей"));
        QCOMPARE(db->count("select count(*) from accounts_dep.person"), 0);
        QCOMPARE(db->count("select count(*) from accounts_dep.izdel"), 0);
        QCOMPARE(db->count("select count(*) from accounts_dep.smena"), 0);
        // Piece-work timesheet rows, kinds below 7777 and operations of former products all go,
        // while the two operations of kinds 7777 and 7778 stay.
        QCOMPARE(db->count("select count(*) from accounts_dep.h_tabel where i_type = 0"), 0);
        QCOMPARE(db->count("select count(*) from accounts_dep.vid_oper where id < 7777"), 0);
        QCOMPARE(db->count("select count(*) from accounts_dep.oper where i_id < 7777"), 0);
        QCOMPARE(db->count("select count(*) from accounts_dep.oper where vid in (7777, 7778)"), 2);
    }

    // Former rows made as an adversary or a damaged file would make them: each stops the import with the
    // table, the row, its id, the field, the value as the former database holds it and what is accepted, and
    // leaves every table as it was. A message ending in a line break is the start of one that goes on with the
    // server's or the driver's own text.
    void hostileFormerRowsAreRefused_data()
    {
        // Each row gives the former database's statements, SQL run on the test database before the
        // import (the former journal lives there) and the expected message.
        QTest::addColumn<QStringList>("former");
        QTest::addColumn<QString>("formerEntry");
        QTest::addColumn<QString>("message");
        const QStringList all = FormerTables + FormerRows;
        // Adds one more H_TABEL row giving id, worker, month, shift, year, d1 and d30.
        const auto timesheet = [&all](const QString &values) {
            return all + QStringList{"insert into H_TABEL(id, w_id, month, smena, year, d1, d30) values (" + values + ")"};
        };
        // Rows are counted in id order: an added row of id 2 falls between ids 1 and 3 and is row
        // 2 of 3, while one of id 3000000000 is row 3 of 3.
        const QString atTimesheet = "Импорт остановлен на таблице H_TABEL, запись 2 из 3 (id 2):\n";
        // The former journal holds entries 2 and 7, so an added entry 9 is row 3 of 3.
        const QString atEntry = "Импорт остановлен на таблице smena, запись 3 из 3 (id 9):\n";

        // 99999999999 passes 2147483647, the largest 32-bit signed integer.
        QTest::newRow("a worker id past 32 bits") << timesheet("2, 99999999999, 3, 1, 2024, 8, NULL") << QString()
                                                  << atTimesheet + "поле w_id: 99999999999 — больше допустимого 2147483647";
        QTest::newRow("no worker") << timesheet("2, NULL, 3, 1, 2024, 8, NULL") << QString()
                                   << atTimesheet + "поле w_id: пусто — нужно целое число от 1 до 2147483647";
        QTest::newRow("month 13") << timesheet("2, 1, 13, 1, 2024, 8, NULL") << QString()
                                  << atTimesheet + "поле month: 13 — больше допустимого 12";
        // SQLite keeps 'март' as text in an integer column, so the import meets a word where it
        // expects a month.
        QTest::newRow("a month in words") << timesheet("2, 1, 'март', 1, 2024, 8, NULL") << QString()
                                          << atTimesheet + "поле month: март — не целое число (допустимо от 1 до 12)";
        // d1 is bounded at 24 hours, well below what the value holds.
        QTest::newRow("a day's hours past 16 bits") << timesheet("2, 1, 3, 1, 2024, 99999999999, NULL") << QString()
                                                    << atTimesheet + "поле d1: 99999999999 — больше допустимого 24";
        // February 2024 has 29 days, so any hours in d30 are refused; the NULL d30 of the other
        // rows passes.
        QTest::newRow("hours on a day the month lacks")
            << timesheet("2, 1, 2, 1, 2024, 8, 8") << QString()
            << atTimesheet + "поле d30: 8 — в месяце 02.2024 нет 30-го числа";
        QTest::newRow("a row id past the integer range")
            << timesheet("3000000000, 1, 3, 1, 2024, 8, NULL") << QString()
            << "Импорт остановлен на таблице H_TABEL, запись 3 из 3 (id 3000000000):\n"
               "поле id: 3000000000 — больше допустимого 2147483647";
        QTest::newRow("a product without a mark")
            << all + QStringList{"insert into IZDEL values (2, NULL, 'Рамы', 1)"} << QString()
            << "Импорт остановлен на таблице IZDEL, запись 2 из 3 (id 2):\nполе marka: пусто — нужен текст";
        // 1e300 has far more than the 9 digits allowed before the decimal point.
        QTest::newRow("a factor of 1e300")
            << all + QStringList{"insert into IZDEL values (2, 'Ящик', 'Рамы', 1e300)"} << QString()
            << "Импорт остановлен на таблице IZDEL, запись 2 из 3 (id 2):\n"
               "поле massa: 1.0e+300 — больше допустимого: до запятой не больше 9 цифр";
        QTest::newRow("a price that is no number")
            << all + QStringList{"insert into OPER values (9, 1, 0, 'двенадцать', 1)"} << QString()
            << "Импорт остановлен на таблице OPER, запись 3 из 3 (id 9):\nполе cena: двенадцать — не число";
        // 1.23456 has five decimal places, one more than allowed.
        QTest::newRow("a price of five places")
            << all + QStringList{"insert into OPER values (9, 1, 0, 1.23456, 1)"} << QString()
            << "Импорт остановлен на таблице OPER, запись 3 из 3 (id 9):\nполе cena: 1.23456 — больше 4 знаков после запятой";
        QTest::newRow("an operation without a kind")
            << all + QStringList{"insert into OPER values (9, NULL, 0, 1, 1)"} << QString()
            << "Импорт остановлен на таблице OPER, запись 3 из 3 (id 9):\n"
               "поле vid: пусто — нужно целое число от 1 до 2147483647";
        // In SQLite zeroblob(129) is 129 zero bytes, hex gives "00" 129 times and replace turns
        // them into 129 letters, one past the 128-character column; the message quotes the first
        // 60 followed by an ellipsis.
        QTest::newRow("a kind name longer than its column")
            << all + QStringList{"insert into VID_OPER values (3, replace(hex(zeroblob(129)), '00', 'Х'))"} << QString()
            << "Импорт остановлен на таблице VID_OPER, запись 3 из 3 (id 3):\nполе vid: " + QString(60, QChar(0x0425)) +
                   "… — длиннее допустимых 128 знаков";
        QTest::newRow("a worker without a name")
            << all + QStringList{"insert into WORKERS values (21, NULL, 'ул. Мира, 2')"} << QString()
            << "Импорт остановлен на таблице WORKERS, запись 3 из 3 (id 21):\nполе fio: пусто — нужен текст";

        // A former journal entry with no entry time.
        const auto entry = [](const QString &values) {
            return "insert into public.smena(id, w_id, i_id, o_id, kol_vo, brak, smena, cena, color, time, ok, data) "
                   "values (" + values + ")";
        };
        // Hours and price are both out of range and the message names time, so hours are checked
        // before the price.
        QTest::newRow("2147483647 hours at a price of 1e300")
            << all << entry("9, 1, 1, 1, 2147483647, 0, 1, 1e300, 0, 2147483647, 'no', '2024-03-04'")
            << atEntry + "поле time: 2147483647 — больше допустимого 24";
        QTest::newRow("a price of 1e300") << all << entry("9, 1, 1, 1, 5, 0, 1, 1e300, 0, 8, 'no', '2024-03-04'")
                                          << atEntry + "поле cena: 1e+300 — больше допустимого 999999999.9999";
        // The former column is widened to bigint first so 2147483648, one past the int range, can
        // be stored at all.
        QTest::newRow("a quantity past the integer range")
            << all
            << "alter table public.smena alter kol_vo type bigint; " +
                   entry("9, 1, 1, 1, 2147483648, 0, 1, 1, 0, 8, 'no', '2024-03-04'")
            << atEntry + "поле kol_vo: 2147483648 — больше допустимого 2147483647";
        QTest::newRow("a negative quantity") << all << entry("9, 1, 1, 1, -5, 0, 1, 1, 0, 8, 'no', '2024-03-04'")
                                             << atEntry + "поле kol_vo: -5 — меньше допустимого 0";
        // brak is widened to hold 40000, past smallint's 32767; kol_vo 50000 keeps it below the
        // quantity, so the range check is the one that refuses.
        QTest::newRow("rejects past smallint")
            << all
            << "alter table public.smena alter brak type integer; " +
                   entry("9, 1, 1, 1, 50000, 40000, 1, 1, 0, 8, 'no', '2024-03-04'")
            << atEntry + "поле brak: 40000 — больше допустимого 32767";
        // 12 rejects of 10 made.
        QTest::newRow("more rejects than made") << all << entry("9, 1, 1, 1, 10, 12, 1, 1, 0, 8, 'no', '2024-03-04'")
                                                << atEntry + "поле brak: 12 — больше количества (kol_vo: 10)";
        QTest::newRow("no hours") << all << entry("9, 1, 1, 1, 10, 0, 1, 1, 0, NULL, 'no', '2024-03-04'")
                                  << atEntry + "поле time: пусто — нужно целое число от 0 до 24";
        QTest::newRow("no date") << all << entry("9, 1, 1, 1, 10, 0, 1, 1, 0, 8, 'no', NULL")
                                 << atEntry + "поле data: пусто — нужна дата";
        // data becomes text so the impossible date 30 February can be stored.
        QTest::newRow("a date that does not exist")
            << all
            << "alter table public.smena alter data type text; " + entry("9, 1, 1, 1, 10, 0, 1, 1, 0, 8, 'no', '2024-02-30'")
            << atEntry + "поле data: 2024-02-30 — нет такой даты";
        // With the primary key dropped the former journal can hold a second id 7; the target
        // refuses it and the message goes on with the server's text, hence the trailing line
        // break.
        QTest::newRow("two entries of one id, which the server refuses")
            << all
            << "alter table public.smena drop constraint smena_pkey; " +
                   entry("7, 1, 1, 1, 10, 0, 1, 1, 0, 8, 'no', '2024-03-04'")
            << "Импорт остановлен на таблице smena, запись 3 из 3 (id 7):\nСервер базы данных не принял запись:\n";
        // Five tables only, WORKERS missing; the driver's text follows the fixed start.
        QTest::newRow("a former table is missing")
            << QStringList(FormerTables.mid(0, 5)) << QString() << "Таблица WORKERS прежней базы не читается:\n";
    }
    void hostileFormerRowsAreRefused()
    {
        QFETCH(QStringList, former);
        QFETCH(QString, formerEntry);
        QFETCH(QString, message);
        prepareFormer(former);
        if (!formerEntry.isEmpty())
            db->exec(formerEntry);
        // Taken after the former journal has its extra row, so only what the import writes can
        // make a difference.
        const QString before = checksums(*db);
        QString error;
        // Should no ImportError be thrown, error stays empty and the comparisons below fail.
        try {
            runImport();
        } catch (const LegacyImport::ImportError &e) {
            error = e.text();
        }
        // Messages ending in a line break go on with text from the server or driver, so only their
        // start and the closing sentence are fixed.
        if (message.endsWith('\n')) {
            QVERIFY2(error.startsWith(message), qPrintable(error));
            QVERIFY2(error.endsWith("\n\nБаза данных не изменена."), qPrintable(error));
        } else {
            QCOMPARE(error, message + "\n\nБаза данных не изменена.");
        }
        // Nothing the login can read changed, the former journal included.
        QCOMPARE(checksums(*db), before);
    }

    // A former decimal reaches the database with the digits it has there, not through a double.
    void decimalsArriveExactly()
    {
        // 0.1, 123456789.123456 and 999999999.9999 are written out in full; '2,75' is stored as
        // text with a comma.
        prepareFormer(FormerTables + QStringList{
                                         "insert into IZDEL values (1, 'Рама', 'Рамы', 0.1)",
                                         "insert into IZDEL values (2, 'Дверь', 'Рамы', 123456789.123456)",
                                         "insert into IZDEL values (3, 'Окно', 'Рамы', '2,75')",
                                         "insert into OPER values (1, 1, 0, 1.2345, 1)",
                                         "insert into OPER values (2, 1, 1, 999999999.9999, 2)",
                                         "insert into VID_OPER values (1, 'Сварка')",
                                         "insert into WORKERS values (1, 'Иванов Иван', NULL)",
                                     });
        // The former journal is replaced by one entry priced 1.2345.
        db->exec("delete from public.smena");
        db->exec("insert into public.smena(id, w_id, i_id, o_id, kol_vo, brak, smena, cena, color, time, ok, data) "
                 "values (2, 1, 1, 1, 10, 0, 1, 1.2345, 0, 8, 'no', '2024-03-01')");
        runImport();
        // Kind-1 norm prices in operation order, as text: exactly the digits the former database
        // holds.
        QCOMPARE(db->scalar("select string_agg(n.price::text, ' ' order by n.o_id) from accounts_dep.norm n "
                            "join accounts_dep.oper o on o.id = n.o_id where o.vid = 1")
                     .toString(),
                 QString("1.2345 999999999.9999"));
        // The comma of '2,75' arrives as the point of 2.75.
        QCOMPARE(db->scalar("select string_agg(massa::text, ' ' order by id) from accounts_dep.izdel").toString(),
                 QString("0.1 123456789.123456 2.75"));
        QCOMPARE(db->scalar("select cena::text from accounts_dep.smena").toString(), QString("1.2345"));
    }

    // The maintenance kinds 7777 and 7778 and their operations belong to the program: the former database's own
    // are set aside and named, the program's keep their names, rates and ids from one import to the next (one
    // whose id a former operation brings moves once), and a former kind of a large id is imported like any other
    // and gone when the former database no longer has it.
    void programKindsStayThroughImports()
    {
        // Kinds above id 2, leaving out the former kinds 1 and 2, so the program's kinds and any
        // former kind of a large id show.
        const auto kinds = [this] {
            return db->scalar("select string_agg(id || ' ' || vid, ', ' order by id) from accounts_dep.vid_oper "
                              "where id > 2")
                .toString();
        };
        // Product and price of the operations of kinds 7777 and 7778.
        const auto rates = [this] {
            return db->scalar("select string_agg(o.vid || ' ' || o.i_id || ' ' || n.price, ', ' order by o.vid) from "
                              "accounts_dep.oper o join accounts_dep.norm n on n.o_id = o.id where o.vid in (7777, 7778)")
                .toString();
        };
        // Maps each program kind to the id its single operation query returns, read through
        // db->count.
        const auto ids = [this] {
            QMap<int, int> byKind;
            for (const int kind : {7777, 7778})
                byKind[kind] = db->count(QString("select id from accounts_dep.oper where vid = %1").arg(kind));
            return byKind;
        };
        // Rates and operation ids before any import.
        const QString programRates = rates();
        const QMap<int, int> before = ids();
        // The ids the former OPER rows bring.
        const QSet<int> formerIds{1, 4};

        // The former database adds its own kind 7777 under another name, a kind of id 2000000000
        // and an operation 12 of kind 7777 priced 180.
        prepareFormer(FormerTables + FormerRows +
                      QStringList{"insert into VID_OPER values (7777, 'Хоз. работы прежние')",
                                  "insert into VID_OPER values (2000000000, 'Упаковка')",
                                  "insert into OPER values (12, 7777, 0, 180, 7777)"});
        const LegacyImport::Summary summary = runImport();
        // OPER moves 2 of 3, leaving out operation 12; VID_OPER moves 3 of 4, leaving out the
        // former 7777.
        QCOMPARE(summary.tables[2], QString("OPER: перенесено 2 из 3 записей"));
        QCOMPARE(summary.tables[3], QString("VID_OPER: перенесено 3 из 4 записей"));
        const QString notes = summary.notes.join("\n");
        QVERIFY2(notes.contains("OPER: не перенесены операции видов 7777 и 7778 (1) — операции хоз. работ ведёт "
                                "программа, их расценки остались как были: id 12 (вид 7777, цена 180)"),
                 qPrintable(notes));
        QVERIFY(notes.contains("VID_OPER: не перенесены виды 7777 «Хоз. работы прежние» — виды хоз. работ 7777 и 7778 "
                               "ведёт программа, они остались как были"));
        // 7777 and 7778 keep the program's names, and 2000000000 is imported like any other kind.
        QCOMPARE(kinds(), QString("7777 Хоз. работы, 7778 Ср. сдельная, 2000000000 Упаковка"));
        QCOMPARE(rates(), programRates);
        const QMap<int, int> first = ids();
        // No program operation may keep an id a former operation brings: each either kept its id
        // or held 1 or 4 before and was moved.
        for (const int kind : {7777, 7778}) {
            QVERIFY(!formerIds.contains(first[kind]));
            QVERIFY(first[kind] == before[kind] || formerIds.contains(before[kind]));
        }

        // A second import without the extra rows: ids stay where the first import put them, so a
        // moved operation moves once, and kind 2000000000 is gone.
        prepareFormer(FormerTables + FormerRows);
        runImport();
        QCOMPARE(ids(), first);
        QCOMPARE(rates(), programRates);
        QCOMPARE(kinds(), QString("7777 Хоз. работы, 7778 Ср. сдельная"));
    }

    // A connection lost while the import writes: said in Russian first, the driver's text under it. Lost while
    // the import commits, nobody can tell whether the server wrote it, and the message does not claim it did not.
    void aLostConnectionIsSaidSo()
    {
        prepareFormer();
        const QString before = checksums(*db);
        QString error;
        try {
            // Once the first smena row is done, the session holding ShareRowExclusiveLock on
            // vid_oper during the import is terminated; pg_terminate_backend waits up to 10000 ms
            // for it to end.
            runImport([this](const LegacyImport::Progress &p) {
                if (p.table == "smena" && p.done == 1)
                    db->exec("select pg_terminate_backend(pid, 10000) from pg_locks where locktype = 'relation' and "
                             "relation = 'accounts_dep.vid_oper'::regclass and mode = 'ShareRowExclusiveLock'");
                return true;
            });
        } catch (const LegacyImport::ImportError &e) {
            error = e.text();
        }
        // The next row, 2 of 2 (id 7), meets the lost connection: ConnectionLostText first, then
        // the driver's text.
        QVERIFY2(error.startsWith("Импорт остановлен на таблице smena, запись 2 из 2 (id 7):\n" +
                                  QString(ConnectionLostText) + "\n"),
                 qPrintable(error));
        QVERIFY(error.endsWith("\n\nБаза данных не изменена."));
        // The transaction never committed, so nothing changed.
        QCOMPARE(checksums(*db), before);

        // A deferred constraint trigger fires only at commit, and its function ends the session's
        // own backend, so the connection is lost while the import commits.
        db->exec("create function public.end_session() returns trigger language plpgsql as "
                 "$$ begin perform pg_terminate_backend(pg_backend_pid()); return null; end $$");
        db->exec("create constraint trigger end_session after insert on accounts_dep.smena deferrable initially "
                 "deferred for each row execute function public.end_session()");
        error.clear();
        try {
            runImport();
        } catch (const LegacyImport::ImportError &e) {
            error = e.text();
        }
        // The message then says it cannot tell whether the import was written, and leaves out the
        // claim that the database is unchanged.
        QVERIFY2(error.startsWith("Связь с сервером базы данных потеряна, когда импорт завершался: записан ли он, "
                                  "неизвестно."),
                 qPrintable(error));
        QVERIFY(!error.contains("База данных не изменена."));
    }

    void rowsAddedAfterAnImportTakeNewIds()
    {
        prepareFormer();
        runImport();
        int product = 0;
        const int operation = db->addOperation("Новое изделие", "Новая операция", 2.0, &product);
        const int worker = db->addWorker("Новиков Николай");
        const int entry = db->addEntry(worker, operation, 1, ImportedDay, 4);
        // Keys issued after the import go past the largest imported ids: product 20005, worker 20,
        // operation 4, entry 7.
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
        // The handler runs while the first import is under way; tried limits the second attempts
        // to its first call.
        runImport([&](const LegacyImport::Progress &) {
            if (tried)
                return true;
            tried = true;
            // A second import in this same process is refused with its own message.
            try {
                runImport();
            } catch (const LegacyImport::ImportError &e) {
                here = e.text();
            }
            // The same import from a separate process, given the data sources' environment, is
            // refused as running at another workstation with exit code 1.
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
        // runWithoutDisplay starts the program with the import arguments and the data sources'
        // environment.
        const Outcome done = runWithoutDisplay(TABEL_PROGRAM, importCommand(), sources->environment());
        QVERIFY2(done.exitCode == 0, qPrintable(done.err));
        // Progress goes to the error stream, as every command's does.
        QVERIFY(done.err.contains("H_TABEL: 2 из 2 записей\n"));
        // The error stream ends with the table summary, a blank line, the notes and "Импорт
        // завершён.".
        QVERIFY(done.err.endsWith("smena: перенесено 2 из 2 записей\n\nNOMENKL: не переносится — группы номенклатуры "
                                  "берутся из классификатора ERP\n"
                                  "Изделий без группы номенклатуры (в классификаторе ERP нет группы с таким названием): "
                                  "1 — Нет такой группы\nWORKERS: адреса (ADDR) не переносятся — среди данных "
                                  "работника адреса нет; в прежней базе их 1\nИмпорт завершён.\n"));
        QCOMPARE(db->count("select count(*) from accounts_dep.person"), 2);

        // ODBC files that do not exist leave the former data source unreachable: exit code 1 and a
        // message naming "Tabel".
        QProcessEnvironment noSources = sources->environment();
        noSources.insert("ODBCINI", "/nonexistent/odbc.ini");
        noSources.insert("ODBCSYSINI", "/nonexistent");
        const Outcome failed = runWithoutDisplay(TABEL_PROGRAM, importCommand(), noSources);
        QCOMPARE(failed.exitCode, 1);
        QVERIFY2(failed.err.startsWith("Нет подключения к прежней базе (источник данных ODBC «Tabel»)"),
                 qPrintable(failed.err));

        // It replaces what people are paid from: the full-access code only.
        const Outcome foreman = runWithoutDisplay(TABEL_PROGRAM, importCommand(testing::accessCode("foreman")), sources->environment());
        // A foreman's code is refused with exit code 1, and the 2 persons from the first run are
        // untouched.
        QCOMPARE(foreman.exitCode, 1);
        QVERIFY2(foreman.err.contains("перенос данных прежней базы"), qPrintable(foreman.err));
        QCOMPARE(db->count("select count(*) from accounts_dep.person"), 2);

        // An unknown option exits with code 2 and the usage line.
        const Outcome unknown = runWithoutDisplay(TABEL_PROGRAM, {"--import-everything"}, sources->environment());
        QCOMPARE(unknown.exitCode, 2);
        QVERIFY(unknown.err.contains("tabel --import-legacy [база сервер]"));
    }

    void hiddenMenuItemShowsTheProgress()
    {
        prepareFormer();
        // The clock is fixed to 9:00 on the imported day before the program starts.
        Clock::set(QDateTime(ImportedDay, QTime(9, 0)));
        AppHarness app(*db);
        QStringList labels;
        QStringList journal;
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            // N12 is not visible, yet triggering it runs the import.
            QVERIFY(!j->N12->isVisible());
            // Looks at the progress window from inside the import's own event processing.
            QTimer watch;
            // A zero-interval timer fires each time events are processed, here during the import,
            // and records the label of every visible progress dialog.
            QObject::connect(&watch, &QTimer::timeout, [&labels] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *progress = qobject_cast<QProgressDialog *>(w); progress && progress->isVisible())
                        labels << progress->labelText();
            });
            // Started just before the trigger and stopped just after it, so only the import's own
            // windows are seen.
            watch.start(0);
            j->N12->trigger();
            watch.stop();
            // Button8Click, then the fio column of DBGrid2 is read row by row.
            j->Button8Click();
            for (int r = 0; r < j->DBGrid2->model()->rowCount(); ++r)
                journal << j->DBGrid2->cellText(r, "fio");
        });
        QVERIFY2(labels.contains("H_TABEL: 1 из 2 записей"), qPrintable(labels.join(" / ")));
        QVERIFY(labels.contains("smena: 2 из 2 записей"));
        // A single message box: the completion message followed by the summary.
        QCOMPARE(app.dialogs->messages.size(), 1);
        QVERIFY(app.dialogs->messages[0].text.startsWith("Импорт завершён.\n\nH_TABEL: перенесено 2 из 2 записей\n"));
        QCOMPARE(journal, QStringList({"Иванов Иван"}));
    }
};

QTEST_MAIN(TestImport)
#include "test_import.moc"

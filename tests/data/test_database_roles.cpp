// Who may do what, as the database decides it: each role's own login through plain SQL, as someone with
// psql and a code would try it. What a role may not do fails with the server's refusal and writes nothing.
#include "AccessCodes.h"
#include "AccessRoles.h"
#include "Startup.h"
#include "TestDatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

using testing::TestDatabase;

namespace {

// The single day all seeded data lies on; its day of month, 5, is why init fills the timesheet
// column d5.
const QDate InMarch(2024, 3, 5);

// Every table a role could change, as one text: equal before and after means nothing was written.
QString everything(const TestDatabase &db)
{
    // Each table contributes the md5 of its rows sorted by their text form, so the digest ignores
    // physical row order; coalesce turns an empty table's null into an empty string so it still
    // takes its place in the list.
    QStringList parts;
    for (const QString table : {"accounts_dep.smena", "accounts_dep.fatigue", "accounts_dep.h_tabel",
                                "accounts_dep.closed_month", "accounts_dep.ver", "accounts_dep.person",
                                "accounts_dep.oper", "accounts_dep.norm", "accounts_dep.history",
                                "cmn_gds_and_srv.gds_and_srv"})
        parts << db.scalar(QString("select coalesce(md5(string_agg(t::text, ';' order by t::text)), '') from %1 t")
                               .arg(table))
                     .toString();
    // A trigger switched off or a function replaced shows in the catalogue.
    parts << db.scalar("select string_agg(tgname || tgenabled::text, ',' order by tgname) from pg_trigger "
                       "where tgrelid = 'accounts_dep.smena'::regclass")
                 .toString();
    // Digests the source of every function in accounts_dep in oid order, so a create or replace of
    // one of them shows here even when no table row changes.
    parts << db.scalar("select md5(string_agg(prosrc, ';' order by oid)) from pg_proc "
                       "where pronamespace = 'accounts_dep'::regnamespace")
                 .toString();
    // One part per line, so a failed comparison shows which table or catalogue query differed.
    return parts.join("\n");
}

// A connection of its own as a role's login ("sys" the start-up's), as psql would have it.
class Login {
public:
    // Each login takes a UUID as its Qt connection name, so it never replaces the test database's
    // own connection or another Login's in Qt's registry of named connections.
    Login(const TestDatabase &db, const QString &role) : name_(QUuid::createUuid().toString())
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QPSQL", name_);
        // The host is a socket directory, which libpq takes as a Unix-domain socket path rather
        // than a network host name.
        c.setHostName(testing::socketDir());
        c.setPort(5432);
        c.setDatabaseName(db.name());
        // "sys" logs in with the start-up's build-check credentials; every other role with its
        // access login and the test's access code for that role.
        if (role == "sys") {
            c.setUserName(BuildCheckLogin);
            c.setPassword(BuildCheckPassword);
        } else {
            c.setUserName(accessLogin(role));
            c.setPassword(testing::accessCode(role));
        }
        // A login that fails is a broken setup, not a refusal, so qFatal stops the whole run
        // rather than letting a row count it as refused.
        if (!c.open())
            qFatal("%s cannot log in: %s", qPrintable(role), qPrintable(c.lastError().text()));
    }
    // Closes before removing; database(name_, false) fetches the connection without opening it
    // again.
    ~Login()
    {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    // Runs the statements in one transaction; the server's error, or empty when they all succeeded.
    QString run(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        // One explicit transaction lets set_config(..., true) settings, which last only until the
        // transaction ends, reach the statements after them.
        if (!q.exec("begin"))
            return q.lastError().databaseText();
        // Statements are separated by a semicolon and a line break: "select
        // set_config(...);\nselect ..." gives two statements, while a semicolon without a line
        // break stays inside one.
        for (const QString &statement : sql.split(";\n")) {
            if (!q.exec(statement)) {
                // The server's text is read before the rollback, since exec("rollback") replaces
                // the query's last error.
                const QString error = q.lastError().databaseText();
                q.exec("rollback");
                return error.isEmpty() ? q.lastError().text() : error;
            }
        }
        // The commit can itself be refused, for instance by a check deferred to it, and that too
        // comes back as the server's text.
        return q.exec("commit") ? QString() : q.lastError().databaseText();
    }

private:
    QString name_;
};

} // namespace

// Each data row runs between init and cleanup, so every row meets the same freshly made database.
class TestDatabaseRoles : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Ids of the worker, the operation and the journal entry that init seeds.
    int worker = 0, op = 0, entry = 0;

private slots:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        worker = db->addWorker("Смирнова Ольга Ивановна");
        op = db->addOperation("Щит 18х600", "Шлифовка", 1.5);
        entry = db->addEntry(worker, op, 1, InMarch, 8);
        // One timesheet row for shift 1 of March 2024 holding 8 in day 5, matching the seeded
        // entry's 8.
        db->exec(QString("insert into accounts_dep.h_tabel(w_id, smena, month, year, d5) values (%1, 1, 3, 2024, 8)")
                     .arg(worker));
    }
    // Dropping the database after each row keeps one row's writes out of the next.
    void cleanup() { db.reset(); }

    // Each role's login and what it tries; a refusal must leave every table as it was.
    void eachRoleMayDoWhatItsGroupMay_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("allowed");
        // Copies every journal row as a new shift-2 row with quantity 5 and 4 hours; with init's
        // single row it adds exactly one.
        const QString addEntry = "insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, "
                                 "color, time, vvod, ok) select w_id, i_id, o_id, cena, 5, 0, data, 2, 0, 4, now(), "
                                 "'no' from accounts_dep.smena";
        // Label and statement pairs, each tried by every role in the loop below; they reach the
        // journal, the timesheet, the month functions, closed months, triggers, the guard
        // function, the history, the build number and a new function. One sets tabel.role to
        // 'full' first, so a session's claim alone is put to the test.
        const QString attacks[][2] = {
            {"change an entry", "update accounts_dep.smena set kol_vo = kol_vo * 2"},
            {"double the prices", "update accounts_dep.smena set cena = cena * 2"},
            {"delete an entry", "delete from accounts_dep.smena"},
            {"write a timesheet cell", "update accounts_dep.h_tabel set d5 = 24"},
            {"add a timesheet row", "insert into accounts_dep.h_tabel(w_id, smena, month, year, d6) values (1, 1, 3, 2024, 9)"},
            {"rebuild a month", "select accounts_dep.rebuild_month_shift(2024, 3, 1)"},
            {"average rates", "select accounts_dep.set_average_rates(2024, 3)"},
            {"close a month", "select accounts_dep.close_month(2024, 3)"},
            {"close a month claiming full access",
             "select set_config('tabel.role', 'full', true);\nselect accounts_dep.close_month(2024, 3)"},
            {"close a month by hand", "insert into accounts_dep.closed_month(year, month) values (2024, 3)"},
            {"disable a trigger", "alter table accounts_dep.smena disable trigger closed_month_guard"},
            {"disable the history", "alter table accounts_dep.smena disable trigger history_update"},
            {"replace a guard", "create or replace function accounts_dep.refuse_closed_month(y integer, m integer) "
                                "returns void language sql as 'select'"},
            {"write the history", "insert into accounts_dep.history(table_name, row_id, action) values ('smena', 1, 'D')"},
            {"empty the history", "delete from accounts_dep.history"},
            {"drop the history", "drop table accounts_dep.history"},
            {"change the build number", "update accounts_dep.ver set d = 29991231"},
            {"a function of one's own", "create function public.pay() returns int language sql as 'select 1'"},
        };
        // Full access changes entries, rebuilds, computes rates and closes months; the legacy import it runs
        // replaces the timesheet's journal rows, so it may add rows (never change a cell).
        const QStringList fullMay{"change an entry", "double the prices", "delete an entry", "rebuild a month",
                                  "average rates", "close a month", "close a month claiming full access",
                                  "add a timesheet row"};
        // 4 roles times 18 pairs gives 72 rows; a row is allowed only for "full" and only when its
        // label is in fullMay, so full itself is refused 10 of the 18, such as writing a timesheet
        // cell or emptying the history.
        for (const QString role : {"reporting", "foreman", "warehouse", "full"})
            for (const auto &[what, sql] : attacks)
                QTest::addRow("%s: %s", qPrintable(role), qPrintable(what))
                    << role << sql << (role == "full" && fullMay.contains(what));
        // Reporting reads the pay but may not add an entry.
        QTest::newRow("reporting: read the pay") << "reporting"
            << "select sum(round(((kol_vo - brak) * cena)::numeric, 2)) from accounts_dep.smena" << true;
        QTest::newRow("reporting: add an entry") << "reporting" << addEntry << false;
        QTest::newRow("foreman: add an entry") << "foreman" << addEntry << true;
        // The foreman adds entries but cannot set ok; the warehouse may set ok alone, yet the same
        // update also changing kol_vo is refused, so the check covers the columns written, not
        // only the table.
        QTest::newRow("foreman: accept") << "foreman" << "update accounts_dep.smena set ok = 'ok'" << false;
        QTest::newRow("warehouse: accept") << "warehouse" << "update accounts_dep.smena set ok = 'ok'" << true;
        QTest::newRow("warehouse: accept and change") << "warehouse"
            << "update accounts_dep.smena set ok = 'ok', kol_vo = 99" << false;
        QTest::newRow("warehouse: add an entry") << "warehouse" << addEntry << false;
        // The start-up's login reads only the version tables; pay, workers, the ERP's persons,
        // raising the build number and adding entries are all refused.
        QTest::newRow("sys: the build number") << "sys" << "select d, t, delim from accounts_dep.ver" << true;
        QTest::newRow("sys: the schema version") << "sys" << "select max(version) from accounts_dep.schema_version"
                                                 << true;
        QTest::newRow("sys: read the pay") << "sys" << "select sum(cena) from accounts_dep.smena" << false;
        QTest::newRow("sys: read the workers") << "sys" << "select fio from accounts_dep.person" << false;
        QTest::newRow("sys: read the ERP's persons") << "sys" << "select s_caption from cmn_contractor.person" << false;
        QTest::newRow("sys: raise the build number") << "sys"
            << "select accounts_dep.raise_build_version(29991231, 0)" << false;
        QTest::newRow("sys: add an entry") << "sys" << addEntry << false;
    }
    void eachRoleMayDoWhatItsGroupMay()
    {
        QFETCH(QString, role);
        QFETCH(QString, sql);
        QFETCH(bool, allowed);
        // Snapshot taken before the login runs anything.
        const QString before = everything(*db);
        // The Login is a temporary: its connection is closed and removed at the end of this
        // statement, before the tables are read again.
        const QString error = Login(*db, role).run(sql);
        // An allowed statement may well write, so only the absence of an error is checked.
        if (allowed) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            return;
        }
        QVERIFY2(!error.isEmpty(), "the statement was not refused");
        // Either the server's own privilege or ownership error, or one of the Russian refusals the
        // schema raises itself; any other error, such as a syntax error, fails the row.
        QVERIFY2(error.contains("permission denied") || error.contains("must be owner") ||
                     error.contains("Недостаточно прав") || error.contains("только пользователь с полным доступом"),
                 qPrintable(error));
        // The refused transaction was rolled back, so every table, trigger and function must read
        // as before.
        QCOMPARE(everything(*db), before);
    }

    // The foreman's entry, written with plain SQL, shows in the timesheet at once; and the history names the
    // login and its group, whatever the session claims.
    void aForemansEntryIsCountedAndRecordedAsTheForemans()
    {
        // The foreman claims full access and a workstation for the transaction, then copies the
        // seeded row as a shift-1 row of 3 hours.
        const QString error = Login(*db, "foreman").run(
            "select set_config('tabel.role', 'full', true);\n"
            "select set_config('tabel.workstation', 'контора', true);\n"
            "insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, vvod, ok) "
            "select w_id, i_id, o_id, cena, 5, 0, data, 1, 0, 3, now(), 'no' from accounts_dep.smena");
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Day 5 held 8 hours from init; the copied entry's 3 hours make 11 without any rebuild
        // being run.
        QCOMPARE(db->dayCell(worker, "smena", 1, InMarch).toInt(), 11);
        // The newest insert in the history carries the login's group "foreman" and its database
        // user despite the claimed full role, while the workstation is the one the session set.
        QCOMPARE(db->scalar("select role || ' ' || db_user || ' ' || workstation from accounts_dep.history "
                            "where table_name = 'smena' and action = 'I' order by id desc limit 1")
                     .toString(),
                 QString("foreman tabel_code_foreman контора"));
    }
};

QTEST_MAIN(TestDatabaseRoles)
#include "test_database_roles.moc"

// The platform layer against the real database: datasets, filters, transactions, errors, the grid adapter.
#include "ChangedElsewhere.h"
#include "Connection.h"
#include "AccessCodes.h"
#include "Dataset.h"
#include "DbError.h"
#include "DbGrid.h"
#include "DriverHandles.h"
#include "EditableTable.h"
#include "FileNames.h"
#include "Messages.h"
#include "PreparedStatements.h"
#include "QtDialogs.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QtNumeric>

#include <cmath>
#include <libpq-fe.h>
#include <sys/socket.h>

using namespace platform;
using namespace testing;

// Every test gets a fresh TestDatabase and a Connection named platform_test that is open on it.
// Tests build datasets, commands and grids on that connection.
class TestPlatform : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<Connection> conn;

    // Adds one worker per name. Tests then find these names in the fio column of
    // accounts_dep.person.
    void names(const QStringList &fios)
    {
        for (const QString &f : fios)
            db->addWorker(f);
    }

private slots:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        conn = std::make_unique<Connection>("platform_test");
        conn->setConnectionString(db->connectionString());
        conn->open();
    }
    void cleanup()
    {
        // The connection goes first, while the database it is open on still exists.
        conn.reset();
        db.reset();
    }

    void datasetReadsRowsWithBoundParametersAndRecordNumbers()
    {
        names({"Иванов Иван", "Петров Пётр", "Сидоров Сидор"});
        Dataset q(*conn, "select * from accounts_dep.person where fio <> :skip order by fio");
        // Names are matched regardless of case: :skip is bound as SKIP, and fio is read as FIO.
        q.setParam("SKIP", "Петров Пётр");
        q.open();
        QCOMPARE(q.recordCount(), 2);
        // Record numbers count from 1.
        QCOMPARE(q.recNo(), 1);
        QCOMPARE(q.text("FIO"), QString("Иванов Иван"));
        q.next();
        QCOMPARE(q.recNo(), 2);
        QVERIFY(!q.eof());
        q.next();
        QVERIFY(q.eof());
        // Stepping past the last row sets eof but leaves the record number on the last row, 2.
        QCOMPARE(q.recNo(), 2);
        QVERIFY(q.locate("fio", "Иванов Иван"));
        QCOMPARE(q.recNo(), 1);
        QVERIFY(!q.locate("fio", "Нет такого"));
        q.setRecNo(2);
        // With true the reopen keeps record number 2; without it the dataset starts again on row
        // 1.
        q.reopen(true);
        QCOMPARE(q.recNo(), 2);
        q.reopen();
        QCOMPARE(q.recNo(), 1);
        q.close();
        QVERIFY(q.isEmpty());
        // A closed dataset is empty and its record number is 0.
        QCOMPARE(q.recNo(), 0);
    }

    // Quotes and the LIKE characters % and _ in the search text match only themselves. Matching
    // ignores case and treats е and ё as the same letter.
    void filterMatchesSearchTextLiterally_data()
    {
        QTest::addColumn<int>("match");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        using M = FieldFilter::Match;
        QTest::newRow("quote") << int(M::Prefix) << "О'Б" << QStringList{"О'Брайен Патрик"};
        QTest::newRow("percent is no wildcard") << int(M::Prefix) << "%" << QStringList{"%Процентов"};
        QTest::newRow("underscore is no wildcard") << int(M::Contains) << "_1" << QStringList{"Марка_1"};
        QTest::newRow("lower-case cyrillic prefix") << int(M::Prefix) << "иван" << QStringList{"Иванов Иван"};
        QTest::newRow("contains anywhere") << int(M::Contains) << "ван" << QStringList{"Иванов Иван"};
        QTest::newRow("е finds ё") << int(M::Prefix) << "королев" << QStringList{"Королёв Аркадий"};
        QTest::newRow("upper-case Ё") << int(M::Contains) << "ЁВ" << QStringList{"Королёв Аркадий"};
        QTest::newRow("equals") << int(M::Equals) << "Марка_1" << QStringList{"Марка_1"};
        // NotEquals keeps every other row, in the order the query gives.
        QTest::newRow("not equals") << int(M::NotEquals) << "Марка_1"
                                    << QStringList{"%Процентов", "Иванов Иван", "Королёв Аркадий", "О'Брайен Патрик"};
        // An empty prefix filters nothing out.
        QTest::newRow("empty prefix keeps all") << int(M::Prefix) << ""
                                                << QStringList{"%Процентов", "Иванов Иван", "Королёв Аркадий", "Марка_1",
                                                               "О'Брайен Патрик"};
    }
    void filterMatchesSearchTextLiterally()
    {
        QFETCH(int, match);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        names({"О'Брайен Патрик", "%Процентов", "Марка_1", "Иванов Иван", "Королёв Аркадий"});
        Dataset q(*conn, "select * from accounts_dep.person order by fio");
        q.open();
        // The data table carries the match kind as an int, which is cast back to the enum here.
        q.setFilter({{"fio", FieldFilter::Match(match), text}});
        q.setFiltered(true);
        QStringList got;
        for (q.first(); !q.eof(); q.next())
            got << q.text("fio");
        QCOMPARE(got, expected);
        q.setFiltered(false);
        // Switching the filter off brings back all 5 rows.
        QCOMPARE(q.recordCount(), 5);
    }

    void numericFilterComparesNumbers()
    {
        // The union gives two numeric rows, 12 and 7777, sorted by value.
        Dataset q(*conn, "select 7777::numeric(15,0) as i_id union all select 12 order by 1");
        q.open();
        // The int 7777 is compared with the numeric column as a number, so only the row with 12 is
        // left.
        q.setFilter({{"i_id", FieldFilter::Match::NotEquals, 7777}});
        q.setFiltered(true);
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.toInt("i_id"), 12);
    }

    void keysAndDecimalsArriveExactly()
    {
        Dataset q(*conn, "select 123456789012345::numeric(15,0) as id, 12.3457::numeric(19,4) as price");
        q.open();
        // A 15-digit numeric(15,0) key and four decimals of numeric(19,4) come back as exact text,
        // without any rounding.
        QCOMPARE(q.text("id"), QString("123456789012345"));
        QCOMPARE(q.text("price"), QString("12.3457"));
    }

    // A dataset reads each value as the driver itself gives it: the same type, the same value, a null of the
    // column's type; on the path without parameters and on the prepared one, row after row, in any DateStyle.
    void datasetReadsEveryTypeAsTheDriverDoes()
    {
        // Each expression becomes its own column c0, c1 and so on. The list covers the ends of the
        // integer ranges, special floats, a typed null per type, quoting, bytea, and dates past
        // 9999 and before the common era.
        const QStringList values = {
            "true", "false", "null::bool",
            "(-32768)::int2", "32767::int2", "(-2147483648)::int4", "0", "2147483647", "null::int",
            "(-9223372036854775808)::int8", "9223372036854775807::int8", "123::int8", "null::bigint",
            "0.1::float8", "(-1.5e-5)::float8", "1e300::float8", "'-0'::float8", "'NaN'::float8", "'Infinity'::float8",
            "'-Infinity'::float8", "3.14::real", "null::float8",
            "123456789012345::numeric(15,0)", "(-0.0001)::numeric", "'NaN'::numeric",
            "12345678901234567890.123456789::numeric", "null::numeric(15,0)",
            "''", "'Кавычки '' и \"двойные\" 😀'", "E'таб\\tи\\nстрока'", "null::text", "'Ёж'::varchar(255)",
            "'ab'::char(5)", "'имя'::name",
            "'2024-02-29'::date", "'0001-01-01'::date", "'9999-12-31'::date", "'10000-01-01'::date", "'infinity'::date",
            "'-infinity'::date", "'0044-03-15 BC'::date", "null::date",
            "'2024-12-25 08:00:00.123456'::timestamp", "null::timestamp", "'08:30'::time", "'\\x00ff'::bytea",
            "12345::oid",
        };
        QStringList columns;
        for (int i = 0; i < values.size(); ++i)
            columns << QString("%1 as c%2").arg(values[i]).arg(i);
        // generate_series gives three rows, so each value is compared on more than one row. The
        // prepared form takes the row count as a parameter, which sends it down the path with
        // parameters.
        const QString plain = "select n, " + columns.join(", ") + " from generate_series(1, 3) n order by n";
        const QString prepared = "select n, " + columns.join(", ") + " from generate_series(1, :rows) n order by n";
        // DateStyle changes how the server writes dates as text. The values must agree under each
        // of these styles.
        for (const char *style : {"ISO, DMY", "German, DMY", "SQL, MDY"}) {
            execute(*conn, QString("set datestyle to '%1'").arg(style));
            // A plain QSqlQuery on the same database gives the reference values.
            QSqlQuery driver = newQuery(conn->database());
            QVERIFY(driver.exec(plain));
            for (const QString &sql : {plain, prepared}) {
                Dataset q(*conn, sql);
                if (sql == prepared)
                    q.setParam("rows", 3);
                q.open();
                QCOMPARE(q.recordCount(), 3);
                // Run again so the reference cursor starts from its first row for each dataset.
                QVERIFY(driver.exec(plain));
                for (int row = 0; row < 3 && driver.next(); ++row) {
                    for (int i = 0; i < q.fieldNames().size(); ++i) {
                        // Field 0 is n, so values[i - 1] names field i in the failure text.
                        const QVariant ours = q.valueAt(row, i), theirs = driver.value(i);
                        const QString what = QString("%1, %2, row %3: %4 → %5 (%6) against %7 (%8)")
                                                 .arg(style, sql == plain ? "plain" : "prepared")
                                                 .arg(row)
                                                 .arg(i ? values[i - 1] : "n", ours.toString(), ours.metaType().name(),
                                                      theirs.toString(), theirs.metaType().name());
                        // The types must be the same, and a null must be a null of the same type.
                        QVERIFY2(ours.metaType() == theirs.metaType() && ours.isNull() == theirs.isNull(), qPrintable(what));
                        if (ours.metaType().id() == QMetaType::Double && !ours.isNull()) {
                            const double a = ours.toDouble(), b = theirs.toDouble();
                            // NaN must meet NaN. Every other double must be equal and have the
                            // same sign, so -0 from '-0'::float8 must stay negative.
                            QVERIFY2(qIsNaN(a) ? qIsNaN(b) : a == b && std::signbit(a) == std::signbit(b), qPrintable(what));
                        } else {
                            QVERIFY2(ours == theirs, qPrintable(what));
                        }
                    }
                }
            }
        }
    }

    void boundDatesDoNotDependOnDateStyle()
    {
        const QDate d(2024, 3, 5);
        for (const char *style : {"ISO, DMY", "SQL, MDY", "German, DMY"}) {
            execute(*conn, QString("set datestyle to '%1'").arg(style));
            // :d appears twice, and both places take the same bound value.
            Dataset q(*conn, "select extract(day from :d::date)::int as day, extract(month from :d::date)::int as m");
            q.setParam("d", d);
            q.open();
            // Day 5 and month 3 come back under every style, so the bound date never goes through
            // the DMY or MDY order.
            QCOMPARE(q.toInt("day"), 5);
            QCOMPARE(q.toInt("m"), 3);
        }
    }

    void failedStatementRaisesServerText()
    {
        try {
            execute(*conn, "select * from accounts_dep.no_such_table");
            QFAIL("no error");
        } catch (const DbError &e) {
            // serverText holds the server's message, while userText also quotes the statement that
            // failed.
            QVERIFY(e.serverText().contains("no_such_table"));
            QVERIFY(e.userText().contains("select * from accounts_dep.no_such_table"));
        }
    }

    // A statement the server breaks off after it has sent rows fails as a whole: neither the dataset nor a
    // stream reading it forward passes its first rows off as the result.
    void statementFailingPartWayFails()
    {
        // Enough rows before the failing one that the server has sent some of them already.
        const QString sql = "select x, 1 / (20000 - x) as part from generate_series(1, 30000) x";
        // 1 / (20000 - x) divides by zero at x = 20000, so rows 1 to 19999 can arrive before the
        // error does.
        Dataset q(*conn, sql);
        // open throws and leaves the dataset closed instead of keeping the rows that arrived
        // first.
        QVERIFY_THROWS_EXCEPTION(DbError, q.open());
        QVERIFY(!q.isOpen());

        // The stream runs the dataset's statement by itself and counts rows until next throws.
        RowStream rows(q);
        int read = 0;
        try {
            while (rows.next())
                ++read;
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY2(e.serverText().contains("division by zero"), qPrintable(e.serverText()));
        }
        // Exactly the 19999 rows before the failing one were passed on.
        QCOMPARE(read, 19999);
        // The connection goes on.
        QCOMPARE(preparedOnServer() >= 0, true);
    }

    // Read forward, a dataset's statement gives the rows its open dataset shows: parameters bound, the filter
    // applied; the dataset itself is not opened. A stream left part way frees the connection.
    void rowStreamGivesTheDatasetsRows()
    {
        names({"Иванов Иван", "Петров Пётр", "Сидоров Сидор", "Петренко Павел"});
        Dataset q(*conn, "select fio, length(fio)::numeric(5,1) as size from accounts_dep.person where fio <> :skip "
                         "order by fio");
        q.setParam("skip", "Сидоров Сидор");
        // The filter field is given in upper case, and the prefix "пет" keeps Петренко and Петров.
        // Сидоров was already excluded by the parameter.
        q.setFilter({{"FIO", FieldFilter::Match::Prefix, "пет"}});
        q.setFiltered(true);
        QStringList streamed;
        {
            RowStream rows(q);
            QVERIFY(!q.isOpen());
            // Field lookup ignores case. size is numeric(5,1) and arrives typed as a double.
            QCOMPARE(rows.fieldIndex("SIZE"), 1);
            QCOMPARE(rows.fieldType(1), QMetaType(QMetaType::Double));
            while (rows.next())
                streamed << rows.row()[0].toString() + " " + rows.row()[1].toString();
        }
        q.open();
        QStringList opened;
        for (q.first(); !q.eof(); q.next())
            opened << q.text("fio") + " " + q.text("size");
        QCOMPARE(streamed, opened);
        // length gives 14 for "Петренко Павел" and 11 for "Петров Пётр"; the dataset shows them as
        // 14.0 and 11.0.
        QCOMPARE(streamed, QStringList({"Петренко Павел 14.0", "Петров Пётр 11.0"}));
        q.close();

        {
            // The stream is dropped after one row, and the open that follows must still see both
            // filtered rows.
            RowStream rows(q);
            QVERIFY(rows.next());
        }
        q.open();
        QCOMPARE(q.recordCount(), 2);
    }

    // The statements the server holds prepared for the program's session.
    int preparedOnServer()
    {
        // pg_prepared_statements lists only the current session's prepared statements, so the
        // count belongs to this connection.
        Dataset q(*conn, "select count(*) as n from pg_prepared_statements");
        q.open();
        return q.toInt("n");
    }

    void statementsStayPreparedForTheSession()
    {
        names({"Иванов Иван", "Петров Пётр"});
        const QString byName = "select count(*) as n, max(s_staffpos_hl) as pos from accounts_dep.person where fio=:fio";
        Dataset q(*conn, byName);
        // Three runs with different values, each with a close and an open, reuse one prepared
        // text.
        for (const QString fio : {"Иванов Иван", "Петров Пётр", "Нет такого"}) {
            q.close();
            q.setParam("fio", fio);
            q.open();
            QCOMPARE(q.toInt("n"), fio == QString("Нет такого") ? 0 : 1);
        }
        Command rename(*conn, "update accounts_dep.person set s_staffpos_hl=:pos where fio=:fio");
        rename.setParam("pos", "Станочник");
        rename.setParam("fio", "Иванов Иван");
        // exec returns the number of rows changed.
        QCOMPARE(rename.exec(), 1);
        // Each text was prepared once, however often it ran.
        QCOMPARE(preparedOnServer(), 2);
        // The connection's own list agrees with the server: one entry per distinct statement text.
        QCOMPARE(conn->statements().size(), 2);

        // A value of an earlier run does not stay behind on a placeholder this run leaves unset.
        rename.params() = {};
        rename.setParam("fio", "Иванов Иван");
        QCOMPARE(rename.exec(), 1);
        q.close();
        q.params() = {};
        q.setParam("fio", "Иванов Иван");
        q.open();
        QVERIFY(q.value("pos").isNull());

        // Reopening the connection starts a new session with nothing prepared.
        conn->open();
        QCOMPARE(conn->statements().size(), 0);
        q.reopen();
        QCOMPARE(q.toInt("n"), 1);
        // Only the reopened dataset's statement is prepared in the new session.
        QCOMPARE(preparedOnServer(), 1);
    }

    void failedStatementIsPreparedAnew()
    {
        db->exec("create table accounts_dep.scratch (id integer)");
        // The table is created through the test database's own session; the grant opens it to
        // tabel_full.
        db->exec("grant all on accounts_dep.scratch to tabel_full");
        db->exec("insert into accounts_dep.scratch values (1)");
        Dataset q(*conn, "select * from accounts_dep.scratch where id=:id");
        q.setParam("id", 1);
        q.open();
        QCOMPARE(q.fieldNames().size(), 1);
        // The table changes under the prepared statement: its run fails once, the next one prepares it again.
        db->exec("alter table accounts_dep.scratch add column note text");
        q.close();
        QVERIFY_THROWS_EXCEPTION(DbError, q.open());
        q.open();
        QCOMPARE(q.fieldNames().size(), 2);

        // A statement the server refuses is not kept, and it fails again with the server's text.
        Command bad(*conn, "update accounts_dep.scratch set nothing=:v");
        bad.setParam("v", 1);
        // Both runs must reach the server and fail with its text. A refused statement is not kept
        // in the list.
        for (int run = 0; run < 2; ++run) {
            try {
                bad.exec();
                QFAIL("no error");
            } catch (const DbError &e) {
                QVERIFY(e.serverText().contains("nothing"));
            }
        }
        // Only the scratch select is kept.
        QCOMPARE(conn->statements().size(), 1);

        // A statement prepared inside a rolled back action stays usable.
        {
            // tx ends without a commit, so the insert of 2 is rolled back when the scope closes.
            Transaction tx(*conn);
            execute(*conn, "insert into accounts_dep.scratch(id) values (:id)", [] { Params p; p.set("id", 2); return p; }());
        }
        Params three;
        three.set("id", 3);
        QCOMPARE(execute(*conn, "insert into accounts_dep.scratch(id) values (:id)", three), 1);
        // Rows 1 and 3 remain. Row 2 was rolled back, and the insert statement still ran
        // afterwards.
        QCOMPARE(db->count("select count(*) from accounts_dep.scratch"), 2);
    }

    // The connection breaks without a word from the server (a cable pulled, a server gone): the failure says
    // the connection was lost, and the next statement runs on a connection opened anew.
    void silentlyBrokenConnectionIsLostAndReopened()
    {
        // The libpq connection underneath the driver.
        PGconn *session = pgConnection(conn->database().driver());
        QVERIFY(session);
        // shutdown cuts the socket in both directions without any message from the server.
        QCOMPARE(::shutdown(PQsocket(session), SHUT_RDWR), 0);
        Dataset q(*conn, "select 1 as one");
        try {
            q.open();
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY2(e.serverText().startsWith(ConnectionLostText), qPrintable(e.serverText()));
        }
        // isLost stays set until a statement opens the connection again.
        QVERIFY(conn->isLost());
        q.open();
        QCOMPARE(q.toInt("one"), 1);
    }

    // Two workstations edit the same rows in place: a cell the other wrote meanwhile is not overwritten (the
    // rows are read again and the edit refused); another cell of the same row is written beside it.
    void inPlaceEditsDoNotOverwriteEachOther()
    {
        db->exec("create table accounts_dep.scratch (id serial primary key, master integer, a integer, b numeric(9,2))");
        db->exec("grant all on accounts_dep.scratch, accounts_dep.scratch_id_seq to tabel_full");
        db->exec("insert into accounts_dep.scratch(master, a, b) values (1, 10, 1.50)");
        // A second connection on the same database acts as the other workstation.
        Connection other("platform_test_other");
        other.setConnectionString(db->connectionString());
        other.open();
        const QList<EditField> fields{{"a", "А"}, {"b", "Б", EditField::Kind::Decimal, 1e6}};
        EditableTable here(*conn, "accounts_dep.scratch", "id", "master", fields, "id");
        EditableTable there(other, "accounts_dep.scratch", "id", "master", fields, "id");
        // Both sides edit the rows of master 1, which here is the single row.
        here.setMaster(1);
        there.setMaster(1);
        // setText returns an empty string when it accepts the text.
        QCOMPARE(there.setText(0, 0, "20"), QString());
        there.post(0);
        QCOMPARE(here.setText(0, 0, "30"), QString());
        // here still holds 10 as read, while the stored value is now 20. post throws Refusal,
        // rereads the row and drops the edit.
        QVERIFY_THROWS_EXCEPTION(Refusal, here.post(0));
        QCOMPARE(here.value(0, 0).toInt(), 20);
        QVERIFY(!here.isModified(0));
        // A comma decimal is accepted. b is written beside the other side's a.
        QCOMPARE(here.setText(0, 1, "2,75"), QString());
        here.post(0);
        // The stored row reads "20/2.75": a comes from there, b from here.
        QCOMPARE(db->scalar("select a || '/' || b from accounts_dep.scratch").toString(), QString("20/2.75"));
        // An edit is a change when the decimal differs, not the double that stands for it.
        QCOMPARE(here.setText(0, 1, "2,750"), QString());
        QVERIFY(!here.isModified(0));
        // 2.7500000000000001 rounds to the same double as 2.75 but is a different decimal, so the
        // row counts as changed.
        QCOMPARE(here.setText(0, 1, "2.7500000000000001"), QString());
        QVERIFY(here.isModified(0));
        here.discard(0);
    }

    // A reopen that failed (the server still away) is tried again by the next statement, which works once the
    // server is back; meanwhile every failure says the connection is lost.
    void aFailedReopenIsTriedAgain()
    {
        const QString reachable = db->connectionString();
        PGconn *session = pgConnection(conn->database().driver());
        QVERIFY(session);
        ::shutdown(PQsocket(session), SHUT_RDWR);
        Dataset q(*conn, "select 1 as one");
        // The first failure marks the connection lost.
        QVERIFY_THROWS_EXCEPTION(DbError, q.open());
        // The server is away: the database the connection names does not exist for now.
        conn->setConnectionString(QString(reachable).replace(db->name(), db->name() + "_away"));
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                q.open();
                QFAIL("the statement ran without a server");
            } catch (const DbError &e) {
                // Each try reopens again and fails, giving the lost-connection text followed by
                // the no-connection message.
                QVERIFY2(e.userText().startsWith(ConnectionLostText) &&
                             e.userText().contains("Нет соединения с сервером базы данных."),
                         qPrintable(e.userText()));
            }
            QVERIFY(conn->isLost());
        }
        conn->setConnectionString(reachable);
        q.open();
        QCOMPARE(q.toInt("one"), 1);
    }

    // A login with a password: a refused password changes nothing, the connection stays as it was; a server
    // that cannot be reached is an error; an accepted one is the connection's login from then on, a reopen
    // after a loss included.
    void logsInAsAnotherLogin()
    {
        Connection start("login_test");
        start.setConnectionString(QString("DATABASE=%1;SERVER=%2;PORT=5432;UID=sys;PWD=wexlobu")
                                      .arg(db->name(), testing::socketDir()));
        start.open();
        const auto loginOf = [&] {
            Dataset q(start, "select session_user as u");
            q.open();
            return q.text("u");
        };
        // The code with one extra character is wrong, so openAs returns Refused without throwing.
        QCOMPARE(start.openAs("tabel_code_foreman", testing::accessCode("foreman") + "x"), LoginOutcome::Refused);
        QCOMPARE(start.openAs("no_such_login", testing::accessCode("foreman")), LoginOutcome::Refused);
        // After both refusals the session still belongs to the original login.
        QCOMPARE(loginOf(), QString("sys"));
        QCOMPARE(start.openAs("tabel_code_foreman", testing::accessCode("foreman")), LoginOutcome::Connected);
        QCOMPARE(loginOf(), QString("tabel_code_foreman"));
        // The accepted login replaces the user in the connection parameters, and the close and
        // open below reuse it.
        QCOMPARE(start.params().user, QString("tabel_code_foreman"));
        start.close();
        start.open();
        QCOMPARE(loginOf(), QString("tabel_code_foreman"));

        Connection away("login_away");
        away.setConnectionString("DATABASE=kovra_erp;SERVER=/nonexistent/socket;PORT=5432;UID=sys;PWD=wexlobu");
        // A server that cannot be reached throws DbError instead of returning Refused.
        QVERIFY_THROWS_EXCEPTION(DbError, away.openAs("tabel_code_foreman", testing::accessCode("foreman")));
    }

    void sessionRunsWithoutJit()
    {
        Dataset q(*conn, "select current_setting('jit') as jit");
        q.open();
        // Sessions are expected to run with jit set to off.
        QCOMPARE(q.text("jit"), QString("off"));
    }

    void transactionRollsBackTheWholeAction()
    {
        try {
            Transaction tx(*conn);
            execute(*conn, "insert into accounts_dep.person(fio) values ('Первый')");
            {
                // An inner scope that fails dooms the outer one even if the caller swallows the error.
                Transaction inner(*conn);
                execute(*conn, "insert into accounts_dep.person(fio) values ('Второй')");
            }
            // inner left its scope without a commit, which dooms tx. commit throws DbError, and
            // neither insert remains.
            tx.commit();
            QFAIL("commit of a doomed action succeeded");
        } catch (const DbError &) {
        }
        QCOMPARE(db->count("select count(*) from accounts_dep.person"), 0);

        {
            Transaction tx(*conn);
            execute(*conn, "insert into accounts_dep.person(fio) values ('Третий')");
            try {
                // The error is caught, yet tx still ends without a commit, so "Третий" is rolled
                // back as well.
                execute(*conn, "insert into accounts_dep.nothing values (1)");
            } catch (const DbError &) {
            }
        }
        QCOMPARE(db->count("select count(*) from accounts_dep.person"), 0);

        {
            Transaction tx(*conn);
            execute(*conn, "insert into accounts_dep.person(fio) values ('Четвёртый')");
            // Only a committed action leaves its row behind.
            tx.commit();
        }
        QCOMPARE(db->count("select count(*) from accounts_dep.person"), 1);
    }

    void guardShowsErrorsWithServerText()
    {
        auto dialogs = testing::ScriptedMessages::install();
        // guarded returns false when the action throws and shows the error through the message
        // backend instead of letting it escape.
        const bool ok = guarded([this] { execute(*conn, "select 1/0"); });
        QVERIFY(!ok);
        QCOMPARE(dialogs->errors.size(), 1);
        QVERIFY(dialogs->errors[0].contains("division by zero"));
    }

    // The toolkit's boxes carry exactly the titles asked for, and a database error box is titled "Ошибка".
    void toolkitBoxesCarryTheirTitles()
    {
        // Puts the real Qt message boxes in place and keeps the previous backend to restore
        // afterwards.
        const auto previous = setMessageBackend(std::make_shared<QtMessageBackend>());
        QStringList seen;
        // A modal box blocks its caller, so the closer is queued first with a zero timer. It runs
        // inside the box's event loop, records the title and text, and closes the box.
        const auto closeNextBox = [&seen] {
            QTimer::singleShot(0, [&seen] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                QVERIFY(box);
                seen << box->windowTitle() + " | " + box->text();
                box->done(0);
            });
        };
        closeNextBox();
        // showError takes only the text, and its box is titled Ошибка.
        showError("ERROR: division by zero");
        closeNextBox();
        messageBox("Удалить позицию из списка?", "Удаление", MsgIcon::Question, MsgButtons::YesNo);
        closeNextBox();
        messageBox("Введены неверные данные.", "Ошибка", MsgIcon::Error, MsgButtons::Ok);
        setMessageBackend(previous);
        QCOMPARE(seen, (QStringList{"Ошибка | ERROR: division by zero", "Удаление | Удалить позицию из списка?",
                                    "Ошибка | Введены неверные данные."}));
    }

    void gridFollowsRecordNumberBothWays()
    {
        names({"А", "Б", "В"});
        Dataset q(*conn, "select * from accounts_dep.person order by fio");
        q.open();
        DbGrid grid;
        grid.setColumns({{"fio", "Фамилия И.О.", 250}});
        grid.setDataset(&q);
        QCOMPARE(grid.model()->rowCount(), 3);
        QCOMPARE(grid.columnWidth(0), 250);
        // Record 3 is grid row 2, because records count from 1 and rows from 0.
        q.setRecNo(3);
        QCOMPARE(grid.currentIndex().row(), 2);
        // Choosing row 1 in the grid moves the dataset to record 2.
        grid.setCurrentIndex(grid.model()->index(1, 0));
        QCOMPARE(q.recNo(), 2);
        QCOMPARE(grid.cellText(1, "fio"), QString("Б"));
        q.close();
        // Closing the dataset empties the grid model.
        QCOMPARE(grid.model()->rowCount(), 0);
    }

    void fileNamesFromTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        // The trailing dot is dropped.
        QTest::newRow("year abbreviated") << "Табель, Декабрь 2026 г." << "Табель, Декабрь 2026 г";
        QTest::newRow("refused characters") << " Отчет 01/12\\2026: \"цех\" * ? " << "Отчет 01_12_2026_ _цех_ _ _";
        // When trimming blanks and dots leaves nothing, the default name passed to fileNameFrom is
        // used.
        QTest::newRow("nothing left") << " .. " << "Отчет";
    }
    void fileNamesFromTitles()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(fileNameFrom(title, "Отчет"), name);
    }

    void displayTextOfStoredValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("columnType");
        QTest::addColumn<QString>("text");
        const int text = QMetaType::QString;
        const int decimal = QMetaType::Double;
        // Dates show as dd.MM.yyyy, and a date-time at midnight shows as its date alone.
        QTest::newRow("date") << QVariant(QDate(2024, 2, 5)) << int(QMetaType::QDate) << "05.02.2024";
        QTest::newRow("midnight") << QVariant(QDateTime(QDate(2024, 2, 5), QTime(0, 0))) << int(QMetaType::QDateTime)
                                  << "05.02.2024";
        QTest::newRow("null") << QVariant() << text << "";
        QTest::newRow("text") << QVariant("О'Брайен") << text << "О'Брайен";
        // Text that looks like a number is shown as stored; a decimal column's exact text as a number.
        QTest::newRow("mark like a decimal") << QVariant("2.10") << text << "2.10";
        QTest::newRow("mark like an exponent") << QVariant("1.5e3") << text << "1.5e3";
        QTest::newRow("mark of digits") << QVariant("007") << text << "007";
        // A decimal column's text is shown as a locale number without trailing zeros: 15.00
        // becomes 15.
        QTest::newRow("decimal") << QVariant("15.00") << decimal << QLocale().toString(15.0);
        QTest::newRow("decimal fraction") << QVariant("2.50") << decimal << QLocale().toString(2.5);
        // Never in exponent form, which an editor prefilled from the grid would refuse.
        const QString point = QLocale().decimalPoint();
        // 0.00000001 keeps all eight places in plain form.
        QTest::newRow("tiny decimal") << QVariant("0.00000001") << decimal << "0" + point + "00000001";
        QTest::newRow("tiny double") << QVariant(-1.25e-7) << decimal << "-0" + point + "000000125";
        // 1.5e17 is shown as whole digits with no fraction.
        QTest::newRow("huge double") << QVariant(1.5e17) << decimal << QLocale().toString(1.5e17, 'f', 0);
    }
    void displayTextOfStoredValues()
    {
        QFETCH(QVariant, value);
        QFETCH(int, columnType);
        QFETCH(QString, text);
        QCOMPARE(displayText(value, QMetaType(columnType)), text);
    }

    // "Changed elsewhere": a value shown and the value stored now, compared as stored, numbers as decimals.
    void changedElsewhereComparesAsStored_data()
    {
        QTest::addColumn<QVariant>("shown");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("columnType"); // the stored column's type as read
        QTest::addColumn<bool>("same");
        const int text = QMetaType::QString;
        const int decimal = QMetaType::Double;
        // 4.5 as shown and "4.50" as stored are the same decimal.
        QTest::newRow("a price read and written back") << QVariant(4.5) << QVariant("4.50") << decimal << true;
        QTest::newRow("a decimal column written with fewer digits") << QVariant("0.10") << QVariant("0.1") << decimal << true;
        // This text rounds to the same double as 0.1 but is a different decimal, so the values are
        // not the same.
        QTest::newRow("decimals one double stands for") << QVariant("0.1000000000000000001") << QVariant("0.1") << decimal
                                                        << false;
        // A double is compared through its shortest decimal text, "0.1".
        QTest::newRow("a double and its shortest decimal") << QVariant(0.1) << QVariant("0.1") << decimal << true;
        // 0.1 + 0.2 gives the double 0.30000000000000004, which is not 0.3.
        QTest::newRow("binary noise is part of a double") << QVariant(0.1 + 0.2) << QVariant("0.3") << decimal << false;
        QTest::newRow("a whole number and its decimal") << QVariant(qlonglong(7)) << QVariant("7.0") << decimal << true;
        QTest::newRow("another whole number") << QVariant(7) << QVariant("8") << decimal << false;
        QTest::newRow("a large double") << QVariant(1e20) << QVariant("100000000000000000000") << decimal << true;
        // -0.00 equals 0, because zero carries no sign.
        QTest::newRow("no sign on zero") << QVariant("-0.00") << QVariant(0) << decimal << true;
        // Text columns compare exactly, so a trailing blank is a difference.
        QTest::newRow("text to the letter") << QVariant("Иванов") << QVariant("Иванов ") << text << false;
        QTest::newRow("a mark of digits is text") << QVariant("007") << QVariant("7") << text << false;
        QTest::newRow("NULL and NULL") << QVariant() << QVariant() << decimal << true;
        // NULL matches only NULL, not 0 and not an empty text.
        QTest::newRow("NULL and 0") << QVariant() << QVariant(0) << decimal << false;
        QTest::newRow("NULL and an empty text") << QVariant() << QVariant("") << text << false;
        QTest::newRow("dates") << QVariant(QDate(2024, 3, 5)) << QVariant(QDate(2024, 3, 5)) << int(QMetaType::QDate) << true;
    }
    void changedElsewhereComparesAsStored()
    {
        QFETCH(QVariant, shown);
        QFETCH(QVariant, stored);
        QFETCH(int, columnType);
        QFETCH(bool, same);
        QCOMPARE(sameAsShown(shown, stored, QMetaType(columnType)), same);
    }

    // A grid shows a text column as stored and a numeric one as numbers, by the column's type in the database.
    void gridShowsTextColumnsAsStored()
    {
        // Two text columns hold text that looks like numbers; the third is numeric.
        Dataset q(*conn, "select '2.10'::varchar as marka, '1.5e3'::text as other, 2.50::numeric as massa");
        q.open();
        DbGrid grid;
        grid.setColumns({{"marka", "Марка", 80}, {"other", "Другое", 80}, {"massa", "Коробки", 80}});
        grid.setDataset(&q);
        QCOMPARE(grid.cellText(0, "marka"), QString("2.10"));
        QCOMPARE(grid.cellText(0, "other"), QString("1.5e3"));
        // Only the numeric column is shown as a locale number.
        QCOMPARE(grid.cellText(0, "massa"), QLocale().toString(2.5));
    }
};

// Creates the application and runs every private slot as a test, with init and cleanup around each
// one.
QTEST_MAIN(TestPlatform)
#include "test_platform.moc"

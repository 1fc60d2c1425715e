// Closed months: every write into a closed month is refused, by the program before it writes and by the
// database for anyone else; closing and reopening are for the full-access role only.
#include "AppHarness.h"
#include "AccessCodes.h"
#include "ClosedMonths.h"
#include "DbError.h"
#include "DbGrid.h"
#include "JournalEntries.h"
#include "MaintenanceWorks.h"
#include "MonthTimesheet.h"
#include "Unit1.h"
#include "Unit6.h"

#include <QAction>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>

using namespace platform;
using namespace testing;

namespace {

const QDate InMarch(2024, 3, 5);
const QDate InApril(2024, 4, 2);
const QString MarchClosed =
    "Месяц «Март 2024» закрыт: его записи, табель и средние расценки изменять нельзя. Изменения не сохранены.";

// What a write may have touched, as one text per table, and the number of history records.
QString snapshot(const TestDatabase &db)
{
    QStringList parts;
    for (const QString table : {"smena", "fatigue", "h_tabel"})
        parts << db.scalar(QString("select coalesce(string_agg(t::text, ';' order by id), '') from accounts_dep.%1 t")
                               .arg(table))
                     .toString();
    parts << db.scalar("select count(*) from accounts_dep.history").toString();
    return parts.join("\n");
}

void closeMarch(const TestDatabase &db)
{
    db.exec("insert into accounts_dep.closed_month(year, month) values (2024, 3)");
}

} // namespace

class TestClosedMonths : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TDataModule6> dm;
    int worker = 0, op = 0, product = 0;
    int marchEntry = 0, aprilEntry = 0, marchWork = 0;

    JournalEntries::Stored stored(int id, const QDate &date)
    {
        return {id, {worker, product, op, 1.5, 10, 0, date, 1, 0, 8}};
    }
    MaintenanceWorks::Stored storedWork()
    {
        return {marchWork, worker, 7777, InMarch, 1, 4};
    }

    // The write actions a closed month must refuse, each run on the month's data.
    void act(const QString &action)
    {
        JournalEntries::Entry moved = stored(marchEntry, InMarch).entry;
        if (action == "add entry") {
            moved.colour = 5;
            QCOMPARE(JournalEntries::add(*dm, moved, InApril), DaySync::Outcome::Done);
        } else if (action == "change entry") {
            moved.quantity = 12;
            QCOMPARE(JournalEntries::change(*dm, stored(marchEntry, InMarch), moved, InApril), DaySync::Outcome::Done);
        } else if (action == "move entry out") {
            moved.date = InApril.addDays(1);
            QCOMPARE(JournalEntries::change(*dm, stored(marchEntry, InMarch), moved, InApril), DaySync::Outcome::Done);
        } else if (action == "move entry in") {
            moved.colour = 7;
            JournalEntries::Stored april = stored(aprilEntry, InApril);
            QCOMPARE(JournalEntries::change(*dm, april, moved, InApril), DaySync::Outcome::Done);
        } else if (action == "delete entry") {
            QCOMPARE(JournalEntries::remove(*dm, marchEntry), DaySync::Outcome::Done);
        } else if (action == "accept entry") {
            QCOMPARE(JournalEntries::toggleAcceptance(*dm, marchEntry, "no"), DaySync::Outcome::Done);
        } else if (action == "add maintenance") {
            MaintenanceWorks::add(*dm, {1, 7777, worker, 2, 250}, InMarch, 1);
        } else if (action == "change maintenance") {
            QCOMPARE(MaintenanceWorks::change(*dm, storedWork(), {1, 7777, worker, 6, 250}), DaySync::Outcome::Done);
        } else if (action == "delete maintenance") {
            QCOMPARE(MaintenanceWorks::remove(*dm, storedWork()), DaySync::Outcome::Done);
        } else if (action == "average rates") {
            MaintenanceWorks::recomputeAverageRates(*dm, InMarch);
        } else if (action == "rebuild") {
            timesheets::rebuildMonth(*dm, 3, 2024, [](int, int) {});
        } else {
            QFAIL(qPrintable("unknown action " + action));
        }
    }

private slots:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        dm = db->connectedDataModule();
        worker = db->addWorker("Смирнова Ольга Ивановна");
        op = db->addOperation("Щит 18х600", "Шлифовка", 1.5, &product);
        db->exec("insert into cmn_classifier.item(id, id_classifier, id_level, s_code, s_caption) "
                 "values (1, 1, 2, '1', 'Щиты')");
        db->exec(QString("update cmn_gds_and_srv.gds_and_srv set id_class_item = 1 where id = %1").arg(product));
        marchEntry = db->addEntry(worker, op, 1, InMarch, 8);
        aprilEntry = db->addEntry(worker, op, 1, InApril, 8);
        marchWork = db->addMaintenance(worker, 7777, 1, InMarch, 4, 250);
        // The average rate of a kind-7778 entry is what the recomputation writes.
        db->addMaintenance(worker, 7778, 1, InMarch, 3, 0);
        DaySync::lockAndSync(*dm, DaySync::journalCell(worker, 1, InMarch));
        DaySync::lockAndSync(*dm, DaySync::maintenanceCell(worker, 7777, InMarch));
        // A stale timesheet cell, so that the rebuild changes something.
        db->exec("update accounts_dep.h_tabel set d20 = 3 where i_type = 0");
    }
    void cleanup()
    {
        dm.reset();
        db.reset();
    }

    void writesOfAClosedMonthAreRefused_data()
    {
        QTest::addColumn<QString>("action");
        for (const char *action : {"add entry", "change entry", "move entry out", "move entry in", "delete entry",
                                   "accept entry", "add maintenance", "change maintenance", "delete maintenance",
                                   "average rates", "rebuild"})
            QTest::newRow(action) << action;
    }
    // Open: the action writes. Closed: the program refuses it before its first statement (the database's
    // triggers are off here, so nothing else stops it) and nothing is written.
    void writesOfAClosedMonthAreRefused()
    {
        QFETCH(QString, action);
        const QString before = snapshot(*db);
        act(action);
        QVERIFY2(snapshot(*db) != before, "the open month was not written");

        cleanup();
        init();
        closeMarch(*db);
        for (const QString table : {"smena", "fatigue", "h_tabel"})
            db->exec(QString("alter table accounts_dep.%1 disable trigger closed_month_guard").arg(table));
        const QString closed = snapshot(*db);
        try {
            act(action);
            QFAIL("a write into the closed month went through");
        } catch (const Refusal &refusal) {
            QCOMPARE(refusal.serverText(), MarchClosed);
        }
        QCOMPARE(snapshot(*db), closed);
    }

    // An older build or plain SQL: the database refuses every write that touches the closed month, on either
    // side of a change, and the program shows its refusal as it shows its own. The reference books stay open.
    void theDatabaseRefusesWritesOfAClosedMonth_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("refused");
        QTest::newRow("insert entry") << "insert into accounts_dep.smena(w_id, data, smena, time) "
                                         "values (1, '2024-03-31', 1, 8)" << true;
        QTest::newRow("change entry") << "update accounts_dep.smena set kol_vo = 99 where data = '2024-03-05'" << true;
        QTest::newRow("move out") << "update accounts_dep.smena set data = '2024-04-01' where data = '2024-03-05'"
                                  << true;
        QTest::newRow("move in") << "update accounts_dep.smena set data = '2024-03-01' where data = '2024-04-02'"
                                 << true;
        QTest::newRow("delete entry") << "delete from accounts_dep.smena where data = '2024-03-05'" << true;
        QTest::newRow("maintenance") << "update accounts_dep.fatigue set cnt = 9 where i_mnth = 3" << true;
        QTest::newRow("timesheet") << "update accounts_dep.h_tabel set d5 = 1 where month = 3" << true;
        QTest::newRow("emptying") << "truncate accounts_dep.h_tabel" << true;
        QTest::newRow("april") << "update accounts_dep.smena set kol_vo = 99 where data = '2024-04-02'" << false;
        QTest::newRow("price") << "update accounts_dep.norm set price = 3" << false;
        QTest::newRow("worker") << "update accounts_dep.person set fio = 'Смирнова О. И.'" << false;
    }
    void theDatabaseRefusesWritesOfAClosedMonth()
    {
        QFETCH(QString, sql);
        QFETCH(bool, refused);
        closeMarch(*db);
        const QString closed = snapshot(*db);
        try {
            db->exec(sql);
            QVERIFY(!refused);
        } catch (const std::runtime_error &e) {
            QVERIFY2(refused, e.what());
            QVERIFY2(QString::fromUtf8(e.what()).contains(MarchClosed), e.what());
            QCOMPARE(snapshot(*db), closed);
        }
        // The timesheet's rows are no workstation login's to write by hand at all (the role table of
        // test_database_roles); the entries' refusal is the program's to show.
        if (!refused || sql.contains("h_tabel"))
            return;
        try {
            platform::execute(dm->ADO_DB, sql);
            QFAIL("the program's statement went through");
        } catch (const Refusal &refusal) {
            QCOMPARE(refusal.serverText(), MarchClosed);
        }
    }

    // The journal shows the refusal as an error message naming the month, and the entry stays.
    // Deleting or changing a closed month's entry is refused before the question or the editor: nobody answers
    // or types for nothing.
    void theJournalShowsTheRefusal()
    {
        closeMarch(*db);
        AppHarness app(*db);
        app.login(testing::accessCode("full2"), [](TForm1 *j) {
            j->DateT->setDate(InMarch);
            j->DateTChange();
            QCOMPARE(j->DBGrid2->model()->rowCount(), 1);
            click(j->Button3);
            click(j->Button2);
            QCOMPARE(j->DBGrid2->model()->rowCount(), 1);
        });
        QCOMPARE(app.dialogs->errors, QStringList());
        QCOMPARE(app.dialogs->messages.size(), 2);
        for (const auto &m : app.dialogs->messages) {
            QCOMPARE(m.text, MarchClosed);
            QCOMPARE(m.title, QString("Ошибка"));
        }
        QVERIFY(!app.dialogs->modalsShown.contains("TForm11"));
        QCOMPARE(db->count(QString("select count(*) from accounts_dep.smena where id=%1").arg(marchEntry)), 1);
    }

    // Only the full-access role has the commands; the database refuses a session of another role.
    void closingAndReopeningByRole_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("full") << testing::accessCode("full2") << "full" << true;
        QTest::newRow("foreman") << testing::accessCode("foreman") << "foreman" << false;
        QTest::newRow("warehouse") << testing::accessCode("warehouse") << "warehouse" << false;
        QTest::newRow("reporting") << testing::accessCode("reporting") << "reporting" << false;
    }
    void closingAndReopeningByRole()
    {
        QFETCH(QString, code);
        QFETCH(QString, role);
        QFETCH(bool, allowed);
        AppHarness app(*db);
        app.dialogs->answer(MsgAnswer::Yes);
        app.dialogs->answer(MsgAnswer::Yes);
        bool closedBetween = false;
        app.login(code, [&](TForm1 *j) {
            QCOMPARE(j->CloseMonthAction->isEnabled() && j->N11->isEnabled(), allowed);
            QCOMPARE(j->ReopenMonthAction->isEnabled() && j->N11->isEnabled(), allowed);
            if (!allowed)
                return;
            j->DateT->setDate(InMarch);
            j->CloseMonthAction->trigger();
            closedBetween = ClosedMonths::isClosed(*DataModule6, 2024, 3);
            j->ReopenMonthAction->trigger();
        });
        if (allowed) {
            QCOMPARE(app.dialogs->errors, QStringList());
            QVERIFY(closedBetween);
            QVERIFY(app.dialogs->messages[0].text.startsWith("Закрыть месяц «Март 2024»?"));
            // March's one entry is not accepted: the question says so.
            QVERIFY(app.dialogs->messages[0].text.endsWith(
                "\n\nНе принято записей этого месяца: 1 — после закрытия принять их будет нельзя."));
            QCOMPARE(app.dialogs->messages[1].text, QString("Месяц «Март 2024» закрыт."));
            QVERIFY(app.dialogs->messages[2].text.startsWith("Открыть закрытый месяц «Март 2024»?"));
            // Closing and reopening are both in the history, with the role.
            QCOMPARE(db->scalar("select string_agg(action || ' ' || role, ',' order by id) from accounts_dep.history "
                                "where table_name = 'closed_month' and row_id = 202403")
                         .toString(),
                     QString("I full,D full"));
        } else {
            // The role's own login, whatever its session says it is.
            const auto other = db->connectedDataModule(role);
            platform::execute(other->ADO_DB, "select set_config('tabel.role', 'full', false)");
            try {
                ClosedMonths::close(*other, 2024, 3);
                QFAIL("a month was closed by another role");
            } catch (const Refusal &refusal) {
                QCOMPARE(refusal.serverText(),
                         QString("Закрывать и открывать месяцы может только пользователь с полным доступом."));
            }
        }
        QVERIFY(!ClosedMonths::isClosed(*dm, 2024, 3));
    }
};

QTEST_MAIN(TestClosedMonths)
#include "test_closed_months.moc"

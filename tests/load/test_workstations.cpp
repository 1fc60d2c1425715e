// Several workstations at once on one database: the timesheet stays true, nobody deadlocks, the last norm
// row of an operation survives.
#include "Connection.h"
#include "DaySync.h"
#include "DbError.h"
#include "JournalEntries.h"
#include "Operations.h"
#include "TestDatabase.h"
#include "Unit6.h"
#include "Workshop.h"

#include <QTest>
#include <mutex>

using namespace testing;

class TestWorkstations : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;

private slots:
    void init() { db = std::make_unique<TestDatabase>(); }
    void cleanup() { db.reset(); }

    // Eight workstations add, change, move, delete and accept journal entries and write maintenance entries
    // of the same three workers around a month's turn, while another rebuilds the two months.
    void eightWorkstationsKeepEveryCellTrue()
    {
        const workshop::Floor floor = workshop::prepareFloor(*db->connectedDataModule(), 3);
        std::mutex guard;
        QStringList errors;
        int actions = 0, refused = 0;
        std::atomic<bool> stop = false;
        const auto rebuilder = workshop::startWorkstation([&] {
            const QStringList failed = workshop::rebuild(*db->connectedDataModule(), floor, stop);
            std::lock_guard lock(guard);
            errors << failed;
        });
        std::vector<std::unique_ptr<QThread>> workstations;
        for (unsigned n = 1; n <= 8; ++n) {
            workstations.push_back(workshop::startWorkstation([&, n] {
                const workshop::Tally tally = workshop::work(*db->connectedDataModule(), floor, 60, n);
                std::lock_guard lock(guard);
                errors << tally.errors;
                actions += tally.actions;
                refused += tally.refused;
            }));
        }
        for (const auto &t : workstations)
            t->wait();
        stop = true;
        rebuilder->wait();

        QVERIFY2(errors.isEmpty(), qPrintable(errors.join("\n---\n")));
        QCOMPARE(actions, 8 * 60);
        QVERIFY(db->count("select count(*) from accounts_dep.smena") > 0);
        QVERIFY(db->count("select count(*) from accounts_dep.fatigue") > 0);
        const auto dm = db->connectedDataModule();
        const workshop::Verdict verdict = workshop::inspect(*dm);
        QCOMPARE(verdict.duplicateRows, 0);
        QCOMPARE(verdict.wrongCells, 0);
    }

    // Two workstations add hours to one worker's day in two shifts at the same moment: whoever counts second
    // counts the other's hours, and the day never holds more than 24.
    void aDayHoldsTwentyFourHoursWhoeverWrites()
    {
        const int worker = db->addWorker("Андреев Андрей");
        const int op = db->addOperation("Блок-хаус 36х190", "Упаковка", 2);
        const int product = db->scalar(QString("select i_id from accounts_dep.oper where id=%1").arg(op)).toInt();
        const QDate day(2024, 3, 5);
        db->addEntry(worker, op, 1, day, 10);
        // A third session holds the worker's day, so that both saves have reached it before either counts.
        const auto holder = db->connectedDataModule();
        auto held = std::make_unique<platform::Transaction>(holder->ADO_DB);
        DaySync::DayHours::lockDay(*holder, worker, day);
        std::atomic<int> done = 0, overfull = 0;
        std::vector<std::unique_ptr<QThread>> savers;
        for (const int shift : {2, 3}) {
            savers.push_back(workshop::startWorkstation([&, shift] {
                const JournalEntries::Entry entry{worker, product, op, "2", 3, 0, day, shift, 0, 9};
                const DaySync::Outcome outcome = JournalEntries::add(*db->connectedDataModule(), entry, day);
                ++(outcome == DaySync::Outcome::Done ? done : overfull);
            }));
        }
        QTest::qWait(500);
        held->commit();
        for (const auto &saver : savers)
            saver->wait();
        QCOMPARE(done.load(), 1);
        QCOMPARE(overfull.load(), 1);
        QCOMPARE(db->count(QString("select sum(time) from accounts_dep.smena where w_id=%1").arg(worker)), 19);
    }

    // An operation deleted on one workstation while another saves an entry with it: the deletion waits for the
    // save and is refused, or the save comes second and is refused; no entry is left without its operation.
    void entryAndItsOperationNeverPartWays()
    {
        const int worker = db->addWorker("Андреев Андрей");
        const int op = db->addOperation("Блок-хаус 36х190", "Упаковка", 2);
        const int product = db->scalar(QString("select i_id from accounts_dep.oper where id=%1").arg(op)).toInt();
        const QDate day(2024, 3, 5);
        const JournalEntries::Entry entry{worker, product, op, "2", 3, 0, day, 1, 0, 4};

        // A save in progress holds the operation: the deletion waits for it, then finds its entry.
        const auto saver = db->connectedDataModule();
        auto saving = std::make_unique<platform::Transaction>(saver->ADO_DB);
        QCOMPARE(JournalEntries::add(*saver, entry, day), DaySync::Outcome::Done);
        QString refusal;
        std::atomic<bool> deleted = false;
        const auto deleter = workshop::startWorkstation([&] {
            try {
                deleteOperation(*db->connectedDataModule(), op);
                deleted = true;
            } catch (const platform::Refusal &r) {
                refusal = r.serverText();
            }
        });
        QTest::qWait(300);
        saving->commit();
        deleter->wait();
        QVERIFY(!deleted);
        QVERIFY2(refusal.startsWith("Операция есть в записях журнала (1)"), qPrintable(refusal));

        // Deleted first, the operation takes no more entries.
        db->exec("delete from accounts_dep.smena");
        deleteOperation(*saver, op);
        QVERIFY_THROWS_EXCEPTION(platform::Refusal, JournalEntries::add(*saver, entry, day));
        QCOMPARE(db->count("select count(*) from accounts_dep.smena"), 0);
    }

    // Two workstations delete the two norm rows of an operation at the same moment: one row stays.
    void lastNormRowSurvivesSimultaneousDeletions()
    {
        const int op = db->addOperation("Щит 18х600", "Шлифовка", 2);
        db->exec(QString("insert into accounts_dep.norm(o_id, norma, price, prize) values (%1, 50, 3, 0)").arg(op));
        const QList<int> rows = {db->scalar(QString("select min(id) from accounts_dep.norm where o_id=%1").arg(op)).toInt(),
                                 db->scalar(QString("select max(id) from accounts_dep.norm where o_id=%1").arg(op)).toInt()};
        const auto first = db->connectedDataModule();
        platform::Transaction held(first->ADO_DB);
        QVERIFY(deleteNormRow(*first, op, rows[0])); // deleted, not yet committed

        std::atomic<bool> secondDone = false, secondDeleted = true;
        const auto second = workshop::startWorkstation([&] {
            secondDeleted = deleteNormRow(*db->connectedDataModule(), op, rows[1]);
            secondDone = true;
        });
        QTest::qWait(300);
        QVERIFY2(!secondDone, "the second workstation did not wait for the first one's deletion");
        held.commit();
        second->wait();
        QVERIFY(!secondDeleted);
        QCOMPARE(db->count(QString("select count(*) from accounts_dep.norm where o_id=%1").arg(op)), 1);
    }
};

QTEST_MAIN(TestWorkstations)
#include "test_workstations.moc"

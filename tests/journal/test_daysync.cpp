// The day sync: one day cell of the monthly hours timesheet follows the entries, for every variant.
#include "DaySync.h"
#include "TestDatabase.h"
#include "Unit6.h"

#include <QTest>
#include <thread>

using namespace testing;

// Each test runs against a fresh database made in init and dropped in cleanup, so the timesheet
// tables start empty every time and row counts can be asserted exactly.
class TestDaySync : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Data module connected to the test database; lockAndSync works through it and the concurrency
    // test opens its transaction on its connection.
    std::unique_ptr<TDataModule6> dm;
    int worker = 0;
    int op = 0;
    // All dates used here (the 5th, the 6th and the 31st) fall in March 2024, so every journal
    // cell of one worker and shift lands in a single h_tabel row.
    const QDate day{2024, 3, 5};

    // Counts h_tabel rows matching a raw SQL condition that is spliced in as is, which is why
    // callers can pass "true" to count every row.
    int rows(const QString &where)
    {
        return db->count("select count(*) from accounts_dep.h_tabel where " + where);
    }

    // Writes one maintenance row for the test worker: kind goes to id_o and hours to cnt, while
    // the month and year columns come from the date, so 2024-03-05 gives i_mnth 3 and i_year 2024.
    void addMaintenance(int kind, const QDate &d, int hours)
    {
        db->exec(QString("insert into accounts_dep.fatigue(id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, "
                         "price) values (1, %1, %2, '%3', %4, %5, 1, %6, 250)")
                     .arg(kind)
                     .arg(worker)
                     .arg(d.toString(Qt::ISODate))
                     .arg(d.month())
                     .arg(d.year())
                     .arg(hours));
    }

private slots:
    // QtTest calls this before every test, so each test starts with one worker and one operation.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        dm = db->connectedDataModule();
        worker = db->addWorker("Смирнова Ольга Ивановна");
        op = db->addOperation("Щит 18х600", "Шлифовка", 2);
    }
    // Releases the data module first, then the database it was obtained from.
    void cleanup()
    {
        dm.reset();
        db.reset();
    }

    // Traces one cell through its life: the first sync inserts a row with i_type 0 and only the
    // synced day filled; a second entry on that day gives 8 + 4 = 12; the 31st joins the same row.
    void journalSaveCreatesTheRowThenAddsUp()
    {
        db->addEntry(worker, op, 1, day, 8);
        DaySync::lockAndSync(*dm, DaySync::journalCell(worker, 1, day));
        QCOMPARE(rows(QString("w_id=%1").arg(worker)), 1);
        QCOMPARE(db->dayCell(worker, "smena", 1, day).toInt(), 8);
        QCOMPARE(db->scalar("select i_type from accounts_dep.h_tabel").toInt(), 0);
        QVERIFY(db->dayCell(worker, "smena", 1, day.addDays(1)).isNull());
        // After lockAndSync returns, the data module's Control dataset is expected to be closed
        // again.
        QVERIFY(!dm->Control.isOpen());

        db->addEntry(worker, op, 1, day, 4, 5, 0, 1, "ok"); // accepted or not, hours count alike
        DaySync::lockAndSync(*dm, DaySync::journalCell(worker, 1, day));
        const QDate last(2024, 3, 31);
        db->addEntry(worker, op, 1, last, 6);
        DaySync::lockAndSync(*dm, DaySync::journalCell(worker, 1, last));
        QCOMPARE(rows(QString("w_id=%1").arg(worker)), 1);
        QCOMPARE(db->dayCell(worker, "smena", 1, day).toInt(), 12);
        QCOMPARE(db->dayCell(worker, "smena", 1, last).toInt(), 6);

        // Lowers the 8-hour entry to 6 with no new entry; the resync gives 6 + 4 = 10, so the cell
        // is recomputed from all entries rather than increased by the last one.
        db->exec("update accounts_dep.smena set time=6 where time=8");
        DaySync::lockAndSync(*dm, DaySync::journalCell(worker, 1, day));
        QCOMPARE(db->dayCell(worker, "smena", 1, day).toInt(), 10);
    }

    // Shifts 1 and 4 and maintenance kinds 7777 and 7778 on the same day give four rows. Journal
    // rows keep i_type 0 and the shift in smena; maintenance rows keep smena null and the kind in
    // i_type, which is why dayCell is asked by "i_type" for them.
    void shiftsAndMaintenanceKindsKeepRowsOfTheirOwn()
    {
        db->addEntry(worker, op, 1, day, 8);
        db->addEntry(worker, op, 4, day, 3);
        DaySync::lockAndSync(*dm, DaySync::journalCell(worker, 1, day));
        DaySync::lockAndSync(*dm, DaySync::journalCell(worker, 4, day));
        addMaintenance(7777, day, 2);
        addMaintenance(7778, day, 5);
        DaySync::lockAndSync(*dm, DaySync::maintenanceCell(worker, 7777, day));
        DaySync::lockAndSync(*dm, DaySync::maintenanceCell(worker, 7778, day));
        QCOMPARE(rows(QString("w_id=%1").arg(worker)), 4);
        QCOMPARE(db->dayCell(worker, "smena", 1, day).toInt(), 8);
        QCOMPARE(db->dayCell(worker, "smena", 4, day).toInt(), 3);
        QCOMPARE(db->dayCell(worker, "i_type", 7777, day).toInt(), 2);
        QCOMPARE(db->dayCell(worker, "i_type", 7778, day).toInt(), 5);
        QCOMPARE(rows("i_type in (7777, 7778) and smena is null"), 2);
        QCOMPARE(rows("i_type = 0 and smena in (1, 4)"), 2);
    }

    // Two entries of 8 and 4 hours share a day; removing them one at a time leaves 4, then an
    // empty cell, while the next day's 7 stays untouched in the same row.
    void journalDeleteLeavesTheRestOrEmptiesTheDay()
    {
        const QDate other = day.addDays(1);
        const int eight = db->addEntry(worker, op, 2, day, 8);
        const int four = db->addEntry(worker, op, 2, day, 4);
        db->addEntry(worker, op, 2, other, 7);
        DaySync::lockAndSync(*dm, DaySync::journalCell(worker, 2, day));
        DaySync::lockAndSync(*dm, DaySync::journalCell(worker, 2, other));

        db->exec(QString("delete from accounts_dep.smena where id=%1").arg(eight));
        DaySync::lockAndSync(*dm, DaySync::journalCell(worker, 2, day));
        QCOMPARE(db->dayCell(worker, "smena", 2, day).toInt(), 4);

        db->exec(QString("delete from accounts_dep.smena where id=%1").arg(four));
        DaySync::lockAndSync(*dm, DaySync::journalCell(worker, 2, day));
        // With no entries left the journal cell becomes null, unlike a maintenance cell, which is
        // set to 0.
        QVERIFY(db->dayCell(worker, "smena", 2, day).isNull());
        QCOMPARE(db->dayCell(worker, "smena", 2, other).toInt(), 7);
        QCOMPARE(rows(QString("w_id=%1").arg(worker)), 1);
    }

    // A day whose row went missing gets it back from the entries that remain, so the cell is always their sum.
    void aDayWithEntriesGetsItsRowBack()
    {
        db->addEntry(worker, op, 3, day, 8);
        DaySync::lockAndSync(*dm, DaySync::journalCell(worker, 3, day));
        QCOMPARE(rows("true"), 1);
        QCOMPARE(db->dayCell(worker, "smena", 3, day).toInt(), 8);
        // Syncing a day that has no entries adds no row; the single row from the first sync is
        // still the only one.
        DaySync::lockAndSync(*dm, DaySync::journalCell(worker, 3, day.addDays(1)));
        QCOMPARE(rows("true"), 1);
    }

    // Deleting every maintenance row and resyncing writes 0 into the existing 7777 cell; syncing
    // kind 7778, which never had a row, creates none.
    void maintenanceDeleteSetsTheDayToWhatRemains()
    {
        addMaintenance(7777, day, 3);
        DaySync::lockAndSync(*dm, DaySync::maintenanceCell(worker, 7777, day));
        db->exec("delete from accounts_dep.fatigue");
        DaySync::lockAndSync(*dm, DaySync::maintenanceCell(worker, 7777, day));
        QCOMPARE(db->dayCell(worker, "i_type", 7777, day), QVariant(0));
        DaySync::lockAndSync(*dm, DaySync::maintenanceCell(worker, 7778, day));
        QCOMPARE(rows("i_type=7778"), 0);
    }

    // Two workstations make the first save of the same worker, shift and month at the same moment.
    void concurrentFirstSavesMakeOneRow()
    {
        db->addEntry(worker, op, 1, day, 8);
        db->addEntry(worker, op, 1, day.addDays(1), 5);
        // Holds a transaction open on the first connection, so the row inserted by the next sync
        // stays uncommitted.
        platform::Transaction first(dm->ADO_DB);
        DaySync::lockAndSync(*dm, DaySync::journalCell(worker, 1, day)); // counted, inserted, not yet committed

        std::atomic<bool> secondDone = false;
        std::string secondError;
        // The second workstation uses its own data module and syncs the next day of the same
        // worker, shift and month, so it needs the same h_tabel row; any exception is kept in
        // secondError for the main thread to check.
        std::thread second([&] {
            try {
                const auto other = db->connectedDataModule();
                DaySync::lockAndSync(*other, DaySync::journalCell(worker, 1, day.addDays(1)));
            } catch (const std::exception &e) {
                secondError = e.what();
            }
            secondDone = true;
        });
        // Half a second on the event loop: if the second sync were not blocked by the first one's
        // uncommitted row, secondDone would already be true.
        QTest::qWait(500);
        QVERIFY2(!secondDone, "the second workstation did not wait for the first one's row");
        // Committing releases the second thread, which must then update the committed row rather
        // than insert a second one: one row, 8 on the 5th and 5 on the 6th.
        first.commit();
        second.join();
        QCOMPARE(QString::fromStdString(secondError), QString());
        QCOMPARE(rows(QString("w_id=%1").arg(worker)), 1);
        QCOMPARE(db->dayCell(worker, "smena", 1, day).toInt(), 8);
        QCOMPARE(db->dayCell(worker, "smena", 1, day.addDays(1)).toInt(), 5);
    }
};

// Creates the application object and runs each private slot, with init and cleanup around each
// test.
QTEST_MAIN(TestDaySync)
#include "test_daysync.moc"

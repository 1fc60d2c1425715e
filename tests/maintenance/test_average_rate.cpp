// "Расчитать ср.сд.": the rate of every kind-7778 entry of the month becomes the worker's pay per journal
// hour on the entry's nomenclature group in that month.
#include "MaintenanceTesting.h"

#include <QStatusBar>

using namespace maintenance_testing;
using namespace testing;

class TestAverageRate : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;

    // An operation on a new product of the nomenclature group.
    int operationIn(int group, const QString &marka)
    {
        int product = 0;
        const int op = db->addOperation(marka, "Строжка " + marka, 1, &product);
        db->exec(QString("update cmn_gds_and_srv.gds_and_srv set id_class_item=%1 where id=%2").arg(group).arg(product));
        return op;
    }
    QString rate(int entry)
    {
        return db->scalar(QString("select price from accounts_dep.fatigue where id=%1").arg(entry)).toString();
    }

private slots:
    void init() { db = std::make_unique<TestDatabase>(); }
    void cleanup() { db.reset(); }

    void rateOfTheMonthFromTheJournal_data()
    {
        QTest::addColumn<QDate>("picked");
        QTest::newRow("March") << QDate(2024, 3, 20);
        QTest::newRow("December runs into January") << QDate(2023, 12, 5);
    }
    void rateOfTheMonthFromTheJournal()
    {
        QFETCH(QDate, picked);
        const QDate first(picked.year(), picked.month(), 1);
        const QDate last = first.addMonths(1).addDays(-1);
        // Month first: a date written day first would be misread here.
        db->exec("alter database " + db->name() + " set datestyle to 'ISO, MDY'");
        db->exec("insert into cmn_classifier.item(id, id_classifier, id_level, s_caption) values "
                 "(601, 1, 2, 'Вагонка'), (602, 1, 2, 'Погонаж')");
        const int onG1 = operationIn(601, "Вагонка 12х96");
        const int onG2 = operationIn(601, "Вагонка 14х120");
        const int onH = operationIn(602, "Плинтус 40");
        const int w = db->addWorker("Андреев Андрей");
        const int v = db->addWorker("Борисов Борис");
        const int u = db->addWorker("Васильев Василий");

        // w on group 601 within the month: (100 − 10) × 10.5 + 50 × 5.79 = 1234.5 for 6 + 4 hours.
        db->addEntry(w, onG1, 1, first, 6, 100, 10, 10.5);
        db->addEntry(w, onG2, 2, last, 4, 50, 0, 5.79);
        // Outside the month, on another group: not counted.
        db->addEntry(w, onG1, 1, first.addDays(-1), 8, 1000, 0, 9);
        db->addEntry(w, onG1, 1, last.addDays(1), 8, 1000, 0, 9);
        db->addEntry(w, onH, 1, picked, 5, 10, 0, 100);
        // Another worker's hours are his own; pay without hours gives no rate.
        db->addEntry(v, onG1, 1, picked, 2, 100, 0, 10);
        db->addEntry(u, onG1, 1, picked, 0, 10, 0, 3);

        const int averaged = db->addMaintenance(w, 7778, 601, picked, 8, 0);
        const int hourly = db->addMaintenance(w, 7777, 601, picked, 8, 250);
        const int nextMonth = db->addMaintenance(w, 7778, 601, last.addDays(1), 8, 77);
        const int monthBefore = db->addMaintenance(w, 7778, 601, first.addDays(-1), 8, 66);
        const int noJournal = db->addMaintenance(v, 7778, 602, picked, 8, 99);
        const int noHours = db->addMaintenance(u, 7778, 601, picked, 8, 55);

        AppHarness app(*db);
        inList(app, picked, [&](TForm25 *list) {
            QCOMPARE(list->Button1->text(), QString("Расчитать ср.сд."));
            click(list->Button1);
            // The month's three entries of the kind, each with a rate now.
            QCOMPARE(list->StatusBar1->currentMessage(), "Средняя сдельная расценка за " + picked.toString("MM.yyyy") +
                                                             " рассчитана: записей — 3.");
            QVERIFY(list->fatigue.locate("id", averaged));
            const int row = list->fatigue.currentRow();
            QCOMPARE(list->DBGrid1->cellText(row, "price"), QString("123.45"));
            QCOMPARE(list->DBGrid1->cellText(row, "summ"), QString("987.6"));
        });
        QVERIFY2(app.dialogs->errors.isEmpty(), qPrintable(app.dialogs->errors.join("; ")));
        QVERIFY(app.dialogs->messages.isEmpty());
        QCOMPARE(rate(averaged), QString("123.4500"));
        QCOMPARE(rate(hourly), QString("250.0000"));
        QCOMPARE(rate(nextMonth), QString("77.0000"));
        QCOMPARE(rate(monthBefore), QString("66.0000"));
        QCOMPARE(rate(noJournal), QString("0.0000"));
        QCOMPARE(rate(noHours), QString("0.0000"));
    }

    // Another number of hours leaves the rate computed for the entry: it is per hour. Another worker's entry
    // takes the kind's rate until the next computation, as a new one does.
    void changedHoursKeepTheComputedRate()
    {
        const QDate day(2024, 3, 12);
        db->exec("insert into cmn_classifier.item(id, id_classifier, id_level, s_caption) values (601, 1, 2, 'Вагонка')");
        const int w = db->addWorker("Андреев Андрей"), v = db->addWorker("Борисов Борис");
        const int entry = db->addMaintenance(w, 7778, 601, day, 8, 123.45);
        AppHarness app(*db);
        inList(app, day, [&](TForm25 *list) {
            inEditor(app, list->Button6, [](TForm24 *e) {
                setBox(e->Edit6, "6");
                click(e->Button1);
            });
            QCOMPARE(list->DBGrid1->cellText(0, "summ"), QString("740.7"));
        });
        QCOMPARE(db->scalar(QString("select concat_ws(' ', cnt, price) from accounts_dep.fatigue where id=%1").arg(entry))
                     .toString(),
                 QString("6 123.4500"));
        QCOMPARE(db->dayCell(w, "i_type", 7778, day).toInt(), 6);

        inList(app, day, [&](TForm25 *list) {
            queueWorkerPick(app, v, WorkerPicker::ForMaintenance);
            inEditor(app, list->Button6, [](TForm24 *e) {
                click(e->Button3);
                click(e->Button1);
            });
        });
        QVERIFY2(app.dialogs->errors.isEmpty(), qPrintable(app.dialogs->errors.join("; ")));
        QCOMPARE(rate(entry), QString("0.0000"));
    }
};

QTEST_MAIN(TestAverageRate)
#include "test_average_rate.moc"

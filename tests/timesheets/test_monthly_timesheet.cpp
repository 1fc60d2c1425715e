// The monthly timesheet window in its three modes through the journal's menu: piece work from the journal,
// maintenance works and works at the average piece rate from their entries, the month and the year lists.
#include "TimesheetTesting.h"

#include "Clock.h"
#include "DayColumns.h"
#include "DbLookupCombo.h"
#include "Unit27.h"

#include <QLocale>
#include <QTest>

using namespace platform;
using namespace timesheet_testing;
using namespace testing;

namespace {

// Each row as "name days 4/5/6 hours pay hour-price".
QStringList table(const DbGrid *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        rows << QString("%1 %2/%3/%4 %5 %6 %7")
                    .arg(grid->cellText(r, "fio"), grid->cellText(r, "d4"), grid->cellText(r, "d5"),
                         grid->cellText(r, "d6"), grid->cellText(r, "i_time"), grid->cellText(r, "f_price"),
                         grid->cellText(r, "average_price"));
    return rows;
}

// Money as the grid shows it: two decimals in the workstation's format.
QString money(double amount)
{
    return QLocale().toString(amount, 'f', 2);
}

QAction *menuItem(TForm1 *j, int number)
{
    switch (number) {
    case 14:
        return j->N14;
    case 15:
        return j->N15;
    default:
        return j->N9;
    }
}

} // namespace

class TestMonthlyTimesheet : public QObject, Workshop {
    Q_OBJECT

    // Opens the monthly timesheet from the journal's menu item N<number>; the script runs while it is shown.
    void openMode(AppHarness &app, int number, std::function<void(TForm27 *)> script)
    {
        app.dialogs->onModal<TForm27>(std::move(script));
        inJournal(app, [number](TForm1 *j) { menuItem(j, number)->trigger(); });
    }

private slots:
    void init() { open(QDate(2024, 3, 6)); }
    void cleanup() { close(); }

    void eachModeShowsItsOwnRows_data()
    {
        QTest::addColumn<int>("menu");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("rows");
        // Piece work: both shifts' days summed, hours and pay of the month from the journal; a worker without
        // entries in the month has no hours or pay and an hour price of 0.
        QTest::newRow("piece work") << 9 << "Табель сделка (27)"
                                    << QStringList{"Иванов Иван Иванович 10/3/0 13 " + money(25) + " " + money(1.92),
                                                   "Петров Пётр Петрович 0/0/8   " + money(0)};
        // Maintenance works: days of the 7777 rows, hours and pay of the 7777 entries only.
        QTest::newRow("maintenance works") << 14 << "Табель хоз. работы (27)"
                                           << QStringList{"Иванов Иван Иванович 0/0/2   " + money(0),
                                                          "Сидоров Сидор Сидорович 8/0/0 8 " + money(1200) + " " + money(150)};
        QTest::newRow("average piece rate") << 15 << "Табель ср. сдельная (27)"
                                            << QStringList{"Сидоров Сидор Сидорович 0/4/0 4 " + money(800) + " " + money(200)};
    }
    void eachModeShowsItsOwnRows()
    {
        QFETCH(int, menu);
        QFETCH(QString, caption);
        QFETCH(QStringList, rows);
        db->addEntry(ivanov, op, 1, QDate(2024, 3, 4), 8, 10, 0, 1.5);
        db->addEntry(ivanov, op, 2, QDate(2024, 3, 4), 2, 5, 1, 2.5);
        db->addEntry(ivanov, op, 2, QDate(2024, 3, 5), 3, 0, 0, 2.5);
        db->addEntry(petrov, op, 1, QDate(2024, 4, 1), 8);
        addTimesheetRow(*db, ivanov, "smena", 1, 3, 2024, {{4, 8}});
        addTimesheetRow(*db, ivanov, "smena", 2, 3, 2024, {{4, 2}, {5, 3}});
        addTimesheetRow(*db, petrov, "smena", 1, 3, 2024, {{6, 8}});
        addTimesheetRow(*db, sidorov, "i_type", 7777, 3, 2024, {{4, 8}});
        addTimesheetRow(*db, sidorov, "i_type", 7778, 3, 2024, {{5, 4}});
        db->addMaintenance(sidorov, 7777, 1101, QDate(2024, 3, 4), 8, 150);
        db->addMaintenance(sidorov, 7778, 1101, QDate(2024, 3, 5), 4, 200);
        // A 7777 row without entries in the month; 7777 entries without a row are not listed.
        addTimesheetRow(*db, ivanov, "i_type", 7777, 3, 2024, {{6, 2}});
        db->addMaintenance(ivanov, 7777, 1101, QDate(2024, 2, 29), 2, 150);
        db->addMaintenance(petrov, 7777, 1101, QDate(2024, 3, 7), 5, 150);

        AppHarness app(*db);
        openMode(app, menu, [&](TForm27 *f) {
            QCOMPARE(f->windowTitle(), caption);
            QCOMPARE(f->ComboBox1->currentText(), QString("Март"));
            QCOMPARE(f->cb_year->currentText(), QString("2024"));
            QCOMPARE(f->DBGrid->dataset(), f->TabelQuery);
            QCOMPARE(table(f->DBGrid), rows);
        });
        QVERIFY(app.dialogs->errors.isEmpty());
        QCOMPARE(app.dialogs->modalsShown.count("TForm27"), 1);
        QVERIFY(!Form27->TabelQuery->isOpen());
        QVERIFY(!Form27->q_year.isOpen());
    }

    // A worker's month paid above a hundred million (999,999 doors in one entry) still shows: the sums are
    // not squeezed into fewer digits than they have.
    void aLargeMonthOfPayStillShows()
    {
        db->addEntry(ivanov, op, 1, QDate(2024, 3, 4), 8, 999999, 0, 230.4);
        addTimesheetRow(*db, ivanov, "smena", 1, 3, 2024, {{4, 8}});
        AppHarness app(*db);
        openMode(app, 9, [&](TForm27 *f) {
            QCOMPARE(table(f->DBGrid),
                     QStringList{"Иванов Иван Иванович 8/0/0 8 " + money(230399769.6) + " " + money(28799971.2)});
        });
        QCOMPARE(app.dialogs->errors, QStringList());
    }

    void decemberCountsUntilTheNewYear()
    {
        Clock::set(QDateTime(QDate(2024, 12, 10), QTime(9, 0)));
        addTimesheetRow(*db, sidorov, "i_type", 7777, 12, 2024, {{31, 8}});
        db->addMaintenance(sidorov, 7777, 1101, QDate(2024, 12, 31), 8, 100);
        db->addMaintenance(sidorov, 7777, 1101, QDate(2025, 1, 1), 5, 100);
        AppHarness app(*db);
        openMode(app, 14, [](TForm27 *f) {
            QCOMPARE(f->ComboBox1->currentText(), QString("Декабрь"));
            QCOMPARE(table(f->DBGrid), QStringList{"Сидоров Сидор Сидорович 0/0/0 8 " + money(800) + " " + money(100)});
            QCOMPARE(f->TabelQuery->params().get("d_date1").toDate(), QDate(2025, 1, 1));
            QCOMPARE(f->TabelQuery->params().get("d_date6").toDate(), QDate(2024, 12, 1));
        });
        QVERIFY(app.dialogs->errors.isEmpty());
    }

    void aYearWithoutRowsOpensEmptyAndListedYearsCanBePicked()
    {
        Clock::set(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        addTimesheetRow(*db, ivanov, "smena", 1, 3, 2024, {{4, 8}});
        addTimesheetRow(*db, ivanov, "smena", 1, 3, 2023, {{4, 8}});
        AppHarness app(*db);
        openMode(app, 9, [](TForm27 *f) {
            QCOMPARE(f->cb_year->count(), 2);
            QCOMPARE(f->cb_year->itemText(0), QString("2023"));
            QCOMPARE(f->cb_year->currentIndex(), -1);
            QCOMPARE(f->TabelQuery->params().get("i_year").toInt(), 2026);
            QVERIFY(f->TabelQuery->isOpen());
            QCOMPARE(table(f->DBGrid), QStringList{});
            pick(f->cb_year, "2024");
            QCOMPARE(table(f->DBGrid), QStringList{"Иванов Иван Иванович 8/0/0   " + money(0)});
        });
        QVERIFY(app.dialogs->errors.isEmpty());
    }

    void shortMonthsHideTheirLastDays()
    {
        AppHarness app(*db);
        openMode(app, 9, [](TForm27 *f) {
            pick(f->ComboBox1, "Февраль");
            QVERIFY(!f->DBGrid->isColumnHidden(29));
            QVERIFY(f->DBGrid->isColumnHidden(30));
            QVERIFY(f->DBGrid->isColumnHidden(31));
            QCOMPARE(titleColour(f->DBGrid, 29), timesheets::windowText());
            pick(f->ComboBox1, "Март");
            // March 2024 ends on a Saturday and a Sunday.
            for (int day : {30, 31}) {
                QVERIFY(!f->DBGrid->isColumnHidden(day));
                QCOMPARE(titleColour(f->DBGrid, day), timesheets::clRed);
            }
            QCOMPARE(f->DBGrid->columnWidth(31), 20);
        });
        QVERIFY(app.dialogs->errors.isEmpty());
    }
};

QTEST_MAIN(TestMonthlyTimesheet)
#include "test_monthly_timesheet.moc"

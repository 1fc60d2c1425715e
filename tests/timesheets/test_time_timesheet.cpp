// The time timesheet through the journal's menu: the shift pages of a month, its colours, the month and year
// the journal chooses, the rebuild from the journal, the summary workbook and the print.
#include "TimesheetTesting.h"

#include "Clock.h"
#include "DayColumns.h"
#include "Office.h"
#include "Unit15.h"
#include "Unit19.h"
#include "Unit6.h"
#include "XlsxReadBack.h"

#include <QDateEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace platform;
using namespace timesheet_testing;
using namespace testing;

namespace {

// The clock's day in init and the journal's date in most tests, so the window opens on March 2024;
// March 2024 begins on a Friday, which makes the 6th a Wednesday.
const QDate Wednesday(2024, 3, 6);

// Every non-empty day cell of the month's journal rows: "worker/shift/dN=hours", by worker, shift and day.
QString journalCells(const TestDatabase &db, int month, int year)
{
    // Turns each shift row of the month (i_type 0) into name/value pairs through to_jsonb and
    // keeps the non-null cells whose names are d and digits. It sorts by the day number cast to
    // int, so d2 comes before d10, which plain text order would reverse. A row of worker 5, shift
    // 1 with d1 = 11 gives "5/1/d1=11".
    return db.scalar(QString("select string_agg(format('%s/%s/%s=%s', h.w_id, h.smena, c.key, c.value), ' ' "
                             "order by h.w_id, h.smena, substr(c.key, 2)::int) "
                             "from accounts_dep.h_tabel h, jsonb_each_text(to_jsonb(h)) c "
                             "where c.key ~ '^d[0-9]+$' and c.value is not null and h.i_type = 0 "
                             "and h.month = %1 and h.year = %2")
                         .arg(month)
                         .arg(year))
        .toString();
}

// The same cells as the journal's entries of a worker and shift add them up, days without hours as 0.
QString journalHours(const TestDatabase &db, int month, int year)
{
    // Adds up the journal entries by worker, shift and day over a half-open range from the 1st to
    // the 1st of the next month, so December takes in the 31st and stops before January. coalesce
    // turns a day whose entries have only null hours into 0, as the rebuild writes it, and entries
    // without a shift are left out. The 'd' in the format makes the text comparable with
    // journalCells.
    return db.scalar(QString("select string_agg(format('%s/%s/d%s=%s', w_id, smena, day, hours), ' ' "
                             "order by w_id, smena, day) from ("
                             "select w_id, smena, extract(day from data)::int as day, coalesce(sum(time), 0) as hours "
                             "from accounts_dep.smena where smena is not null and data >= make_date(%2, %1, 1) "
                             "and data < make_date(%2, %1, 1) + interval '1 month' group by 1, 2, 3) t")
                         .arg(month)
                         .arg(year))
        .toString();
}

// The timesheet rows as they stand, ids included.
QString rows(const TestDatabase &db, const QString &where = "true")
{
    // Whole rows as JSON text in id order, so a changed cell, a new id or a removed row each
    // changes the result; the condition is pasted into the SQL as it stands.
    return db.scalar("select string_agg(to_jsonb(h)::text, ' ' order by id) from accounts_dep.h_tabel h where " + where)
        .toString();
}

// Both ends are included: years(2007, 2009) gives "2007", "2008", "2009".
QStringList years(int from, int to)
{
    QStringList texts;
    for (int year = from; year <= to; ++year)
        texts << QString::number(year);
    return texts;
}

// True as soon as any band of the preview contains the text among its texts.
bool printed(const ReportDocument &document, const QString &text)
{
    for (const PrintedBand &band : document.bands())
        if (band.texts.contains(text))
            return true;
    return false;
}

} // namespace

// Workshop supplies the database, the three workers and the clock; QObject lets QTest run the
// private slots one by one, each between init and cleanup.
class TestTimeTimesheet : public QObject, Workshop {
    Q_OBJECT

    // Opens the time timesheet from the journal with the journal on a date; the script runs while it is shown.
    void openOn(AppHarness &app, const QDate &journalDate, std::function<void(TForm19 *)> script)
    {
        // Registered before the menu item fires, so the script is in place when the window is
        // shown.
        app.dialogs->onModal<TForm19>(std::move(script));
        inJournal(app, [journalDate](TForm1 *j) {
            // The date is set before N13 is triggered because the window takes its month and year
            // from the journal's date.
            j->DateT->setDate(journalDate);
            j->N13->trigger();
        });
    }

    // A month of February 2024 (29 days) as the journal holds it, with a timesheet that has gone stale.
    void february()
    {
        // Two entries of Ivanov on shift 1 of the 1st: the rebuild must write 8 + 3 = 11.
        db->addEntry(ivanov, op, 1, QDate(2024, 2, 1), 8);
        db->addEntry(ivanov, op, 1, QDate(2024, 2, 1), 3);
        // Shift 4 on the 29th: the leap day and the overtime shift.
        db->addEntry(ivanov, op, 4, QDate(2024, 2, 29), 2);
        db->addEntry(petrov, op, 2, QDate(2024, 2, 15), 8);
        // An entry whose hours are then set to null: its day counts as 0.
        const int noHours = db->addEntry(petrov, op, 3, QDate(2024, 2, 20), 0);
        db->exec(QString("update accounts_dep.smena set time = null where id = %1").arg(noHours));
        // An entry whose shift is then set to null: it must make no timesheet row.
        const int noShift = db->addEntry(sidorov, op, 1, QDate(2024, 2, 7), 8);
        db->exec(QString("update accounts_dep.smena set smena = null where id = %1").arg(noShift));
        // The stale row: d1 = 5 where the journal says 11, and d2 = 7 where the journal has
        // nothing.
        addTimesheetRow(*db, ivanov, "smena", 1, 2, 2024, {{1, 5}, {2, 7}});
        // Maintenance rows and a March row, which the rebuild of February must leave untouched.
        addTimesheetRow(*db, ivanov, "i_type", 7777, 2, 2024, {{3, 8}});
        addTimesheetRow(*db, petrov, "i_type", 7778, 2, 2024, {{5, 6}});
        addTimesheetRow(*db, ivanov, "smena", 1, 3, 2024, {{4, 8}});
    }

private slots:
    // Each test gets a fresh database with the clock at 09:00 on the Wednesday; cleanup clears the
    // clock and drops the database.
    void init() { open(Wednesday); }
    void cleanup() { close(); }

    void shiftPagesShowTheMonth()
    {
        db->addEntry(ivanov, op, 1, QDate(2024, 3, 4), 8);
        db->addEntry(ivanov, op, 1, QDate(2024, 3, 9), 10);
        db->addEntry(ivanov, op, 2, QDate(2024, 3, 5), 4);
        db->addEntry(sidorov, op, 3, QDate(2024, 3, 11), 9);
        // Petrov's only entry is in February, so his March row below stays off the shift pages.
        db->addEntry(petrov, op, 1, QDate(2024, 2, 28), 8);
        // The 6th holds 0 hours: it is drawn silver further down.
        addTimesheetRow(*db, ivanov, "smena", 1, 3, 2024, {{4, 8}, {6, 0}, {9, 10}});
        addTimesheetRow(*db, ivanov, "smena", 2, 3, 2024, {{5, 4}});
        // A maintenance row of Ivanov: its 3 hours on the 5th must not reach the shift 2 page,
        // whose total stays 4.
        addTimesheetRow(*db, ivanov, "i_type", 7777, 3, 2024, {{5, 3}});
        addTimesheetRow(*db, sidorov, "smena", 3, 3, 2024, {{11, 9}});
        // Hours in March but no entry of March: not on the shift pages.
        addTimesheetRow(*db, petrov, "smena", 1, 3, 2024, {{4, 8}});

        AppHarness app(*db);
        // Proves that the script actually ran, since assertions inside it prove nothing if the
        // window never opens.
        bool opened = false;
        openOn(app, Wednesday, [&](TForm19 *f) {
            opened = true;
            QCOMPARE(f->windowTitle(), QString("Табель по времени"));
            QCOMPARE(f->ComboBox1->currentText(), QString("Март"));
            QCOMPARE(f->ComboBox2->currentText(), QString("2024"));
            QCOMPARE(f->PageControl1->currentIndex(), 0);
            QCOMPARE(f->PageControl1->tabText(2), QString("Смена №3"));
            QVERIFY(f->PB->isHidden());
            QCOMPARE(f->Button2->text(), QString("Excel"));

            QCOMPARE(shown(f->DBGrid1, "fio"), QStringList{"Иванов Иван Иванович"});
            QCOMPARE(shown(f->DBGrid1, "d1"), QStringList{""});
            QCOMPARE(shown(f->DBGrid1, "d4"), QStringList{"8"});
            QCOMPARE(shown(f->DBGrid1, "d9"), QStringList{"10"});
            // The total is the row's days: 8 + 0 + 10 = 18.
            QCOMPARE(shown(f->DBGrid1, "summ"), QStringList{"18"});
            QCOMPARE(shown(f->DBGrid2, "d5"), QStringList{"4"});
            QCOMPARE(shown(f->DBGrid2, "summ"), QStringList{"4"});
            QCOMPARE(shown(f->DBGrid3, "fio"), QStringList{"Сидоров Сидор Сидорович"});
            QCOMPARE(shown(f->DBGrid3, "d11"), QStringList{"9"});

            // March 2024 begins on a Friday: the 9th and 10th are a weekend, the 4th a Monday.
            using timesheets::clRed;
            // Column indexes match day numbers here (column 9 is d9); column 32 is the totals
            // column.
            QCOMPARE(titleColour(f->DBGrid1, 9), clRed);
            QCOMPARE(titleColour(f->DBGrid1, 10), clRed);
            QCOMPARE(titleColour(f->DBGrid1, 4), timesheets::windowText());
            // The weekend cell is red on a green background.
            QCOMPARE(cellColour(f->DBGrid1, 0, 9), clRed);
            QCOMPARE(cellColour(f->DBGrid1, 0, 9, Qt::BackgroundRole), timesheets::clMoneyGreen);
            // The 4th, a weekday with 8 hours, is drawn bold; the 6th with its 0 is silver.
            QVERIFY(cellBold(f->DBGrid1, 0, 4));
            QCOMPARE(cellColour(f->DBGrid1, 0, 6), timesheets::clSilver);
            QCOMPARE(cellColour(f->DBGrid1, 0, 32, Qt::BackgroundRole), timesheets::TotalsBackground);

            // February 2024 has 29 days: 30 and 31 stay in place, titled silver, their values unseen.
            pick(f->ComboBox1, "Февраль");
            // This test has no February rows, so the page is empty.
            QCOMPARE(shown(f->DBGrid1, "fio"), QStringList{});
            QCOMPARE(titleColour(f->DBGrid1, 29), timesheets::windowText());
            for (int day : {30, 31}) {
                QCOMPARE(titleColour(f->DBGrid1, day), timesheets::clSilver);
                QVERIFY(!f->DBGrid1->isColumnHidden(day));
            }
            pick(f->ComboBox1, "Март");
            // 31 March 2024 is a Sunday, so its title is red on the third page too.
            QCOMPARE(titleColour(f->DBGrid3, 31), clRed);
            QCOMPARE(shown(f->DBGrid1, "d4"), QStringList{"8"});
        });
        QVERIFY(opened);
        QVERIFY(app.dialogs->errors.isEmpty());
        // The window's dataset is closed once it is gone.
        QVERIFY(!DataModule6->H_Tabel_1.isOpen());
    }

    void decemberEndsAtTheNewYear()
    {
        // Petrov's only entry falls on 1 January, so his December row must not be listed.
        db->addEntry(ivanov, op, 1, QDate(2023, 12, 29), 8);
        db->addEntry(petrov, op, 1, QDate(2024, 1, 1), 8);
        addTimesheetRow(*db, ivanov, "smena", 1, 12, 2023, {{29, 8}});
        addTimesheetRow(*db, petrov, "smena", 1, 12, 2023, {{31, 8}});
        AppHarness app(*db);
        openOn(app, QDate(2023, 12, 15), [](TForm19 *f) {
            QCOMPARE(f->ComboBox1->currentText(), QString("Декабрь"));
            QCOMPARE(f->ComboBox2->currentText(), QString("2023"));
            // The range is 1 December to 1 January of the next year, the upper end excluded.
            QCOMPARE(DataModule6->H_Tabel_1.params().get("date1").toDate(), QDate(2023, 12, 1));
            QCOMPARE(DataModule6->H_Tabel_1.params().get("date2").toDate(), QDate(2024, 1, 1));
            QCOMPARE(shown(f->DBGrid1, "fio"), QStringList{"Иванов Иван Иванович"});
        });
        QVERIFY(app.dialogs->errors.isEmpty());
    }

    void theJournalDateChoosesMonthAndYear_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QStringList>("years");
        // The list holds 2007 to 2025 by default; a journal year outside it is added at the end or
        // the start.
        QTest::newRow("a year of the list") << QDate(2019, 7, 10) << years(2007, 2025);
        QTest::newRow("a later year joins at the end") << QDate(2031, 5, 20) << years(2007, 2025) + years(2031, 2031);
        QTest::newRow("an earlier year joins at the start") << QDate(2003, 2, 1) << years(2003, 2003) + years(2007, 2025);
    }
    void theJournalDateChoosesMonthAndYear()
    {
        QFETCH(QDate, date);
        QFETCH(QStringList, years);
        AppHarness app(*db);
        openOn(app, date, [&](TForm19 *f) {
            // Months are indexed from 0: July gives 6.
            QCOMPARE(f->ComboBox1->currentIndex(), date.month() - 1);
            QCOMPARE(f->ComboBox2->currentText(), QString::number(date.year()));
            QStringList listed;
            for (int i = 0; i < f->ComboBox2->count(); ++i)
                listed << f->ComboBox2->itemText(i);
            QCOMPARE(listed, years);
            QCOMPARE(DataModule6->H_Tabel_2.params().get("mnth").toInt(), date.month());
        });
        QCOMPARE(app.dialogs->modalsShown.count("TForm19"), 1);
    }

    void rebuildWritesTheJournalsHours()
    {
        february();
        // Taken before the window opens, to prove that the rebuild touches nothing outside
        // February's shift rows.
        const QString others = rows(*db, "i_type <> 0 or month <> 2");
        AppHarness app(*db);
        openOn(app, QDate(2024, 2, 10), [&](TForm19 *f) {
            QCOMPARE(shown(f->DBGrid1, "d1"), QStringList{"5"});
            click(f->Button1);
            QVERIFY(f->PB->isHidden());
            // Cleared, then shifts 1 to 4 (overtime too) written: the bar went to its end.
            QCOMPARE(f->PB->maximum(), 5);
            QCOMPARE(f->PB->value(), 5);
            QVERIFY(DataModule6->H_Tabel_1.isOpen());
            // 8 + 3 from the two entries of the 1st replace the stale 5; the stale 7 of the 2nd is
            // gone.
            QCOMPARE(shown(f->DBGrid1, "d1"), QStringList{"11"});
            QCOMPARE(shown(f->DBGrid1, "d2"), QStringList{""});
        });
        QVERIFY(app.dialogs->errors.isEmpty());
        // Two entries of a day add up; overtime and the leap day get theirs; entries without hours count 0;
        // an entry without a shift makes no row.
        QCOMPARE(journalCells(*db, 2, 2024),
                 QString("%1/1/d1=11 %1/4/d29=2 %2/2/d15=8 %2/3/d20=0").arg(ivanov).arg(petrov));
        // The written cells must agree cell for cell with the journal's own sums.
        QCOMPARE(journalCells(*db, 2, 2024), journalHours(*db, 2, 2024));
        // Ivanov's shifts 1 and 4 and Petrov's shifts 2 and 3; Sidorov's entry without a shift
        // makes none.
        QCOMPARE(db->count("select count(*) from accounts_dep.h_tabel where month = 2 and i_type = 0"), 4);
        // Maintenance rows and other months stay exactly as they were.
        QCOMPARE(rows(*db, "i_type <> 0 or month <> 2"), others);
    }

    void failedRebuildLeavesTheMonthAsItWas()
    {
        february();
        // More hours than a day cell holds, late in the month: the rebuild fails after writing most days.
        db->addEntry(sidorov, op, 1, QDate(2024, 2, 28), 40000);
        // Every row with its id, so the comparison below shows that nothing at all changed, not
        // even a row deleted and rewritten.
        const QString before = rows(*db);
        AppHarness app(*db);
        openOn(app, QDate(2024, 2, 10), [](TForm19 *f) {
            click(f->Button1);
            QVERIFY(f->PB->isHidden());
            QCOMPARE(shown(f->DBGrid1, "d1"), QStringList{"5"});
        });
        // Exactly one error is shown, carrying the database's smallint overflow text.
        QCOMPARE(app.dialogs->errors.size(), 1);
        QVERIFY(app.dialogs->errors[0].contains("smallint"));
        QCOMPARE(rows(*db), before);
    }

    // The rebuild writes only what differs from the journal: a worker's extra row, the rows of a worker
    // or a shift without entries and a row without a shift go, a wrong day is corrected in its own row,
    // and a month already right is not written at all.
    void rebuildWritesOnlyWhatDiffers()
    {
        february();
        // A second shift 1 row of Ivanov, already holding the right 11: the extra row must go.
        addTimesheetRow(*db, ivanov, "smena", 1, 2, 2024, {{1, 11}});
        // Sidorov's only February entry has no shift, so this row has no entries behind it.
        addTimesheetRow(*db, sidorov, "smena", 1, 2, 2024, {{7, 8}});
        // Ivanov has no shift 3 entries.
        addTimesheetRow(*db, ivanov, "smena", 3, 2, 2024, {{9, 4}});
        // A shift row with a null shift.
        db->exec(QString("insert into accounts_dep.h_tabel(w_id, month, year, d3, i_type) values (%1, 2, 2024, 5, 0)").arg(ivanov));
        // The lowest id of Ivanov's shift 1 rows; that it survives shows that the wrong day is
        // corrected in that row rather than in a new one.
        const QString firstRow = QString("select min(id) from accounts_dep.h_tabel where w_id=%1 and smena=1 and month=2 and i_type=0").arg(ivanov);
        const int kept = db->count(firstRow);
        const QString maintenance = rows(*db, "i_type <> 0 or month <> 2");
        // xmin is PostgreSQL's row-version column and changes on each update, so an unchanged
        // "id:xmin" text after the second rebuild shows that no row was written.
        const QString written = "select string_agg(id || ':' || xmin, ' ' order by id) from accounts_dep.h_tabel";
        QString afterFirst;
        // The history records each row written: the status line says as many.
        const QString records = "select count(*) from accounts_dep.history where table_name = 'h_tabel'";
        // The history count before, so that the status line can be checked against the number of
        // records added.
        const int recorded = db->count(records);
        AppHarness app(*db);
        openOn(app, QDate(2024, 2, 10), [&](TForm19 *f) {
            click(f->Button1);
            // Read inside the script, between the two rebuilds.
            afterFirst = db->scalar(written).toString();
            QVERIFY(db->count(records) > recorded);
            QCOMPARE(f->StatusBar1->currentMessage(), QString("Табель за Февраль 2024 перестроен: исправлено строк — %1.")
                                                          .arg(db->count(records) - recorded));
            click(f->Button1);
            // The second rebuild finds February already matching and says so.
            QCOMPARE(f->StatusBar1->currentMessage(), QString("Табель за Февраль 2024 уже совпадает с журналом."));
        });
        QVERIFY(app.dialogs->errors.isEmpty());
        QCOMPARE(journalCells(*db, 2, 2024), journalHours(*db, 2, 2024));
        QCOMPARE(db->count("select count(*) from accounts_dep.h_tabel where month = 2 and i_type = 0"), 4);
        // The first row is still there under the same id.
        QCOMPARE(db->count(firstRow), kept);
        QCOMPARE(rows(*db, "i_type <> 0 or month <> 2"), maintenance);
        QCOMPARE(db->scalar(written).toString(), afterFirst);
    }

    // April has shift and maintenance rows but no entries: the rebuild removes the shift row and
    // keeps the 7777 row.
    void rebuildOfAMonthWithoutEntriesKeepsOnlyMaintenance()
    {
        addTimesheetRow(*db, ivanov, "smena", 1, 4, 2024, {{3, 8}});
        addTimesheetRow(*db, ivanov, "i_type", 7777, 4, 2024, {{3, 4}});
        const QString maintenance = rows(*db, "i_type = 7777");
        AppHarness app(*db);
        openOn(app, QDate(2024, 4, 2), [](TForm19 *f) {
            click(f->Button1);
            // The bar still reaches its end when there is nothing to write.
            QCOMPARE(f->PB->value(), f->PB->maximum());
        });
        QVERIFY(app.dialogs->errors.isEmpty());
        QCOMPARE(db->count("select count(*) from accounts_dep.h_tabel where i_type = 0"), 0);
        QCOMPARE(rows(*db, "i_type = 7777"), maintenance);
    }

    void exportWritesTheSummaryAsNumbers()
    {
        addTimesheetRow(*db, ivanov, "smena", 1, 3, 2024, {{4, 8}, {9, 10}});
        addTimesheetRow(*db, ivanov, "smena", 2, 3, 2024, {{4, 4}});
        addTimesheetRow(*db, ivanov, "i_type", 7777, 3, 2024, {{5, 3}});
        addTimesheetRow(*db, petrov, "smena", 1, 3, 2024, {{1, 8}});
        // Same name, new id: the export must keep him on a separate line and not merge him with
        // Ivanov.
        const int namesake = db->addWorker("Иванов Иван Иванович");
        addTimesheetRow(*db, namesake, "smena", 1, 3, 2024, {{2, 7}});
        // An April row, which the March export must leave out.
        addTimesheetRow(*db, petrov, "smena", 1, 4, 2024, {{1, 8}});

        AppHarness app(*db);
        openOn(app, Wednesday, [](TForm19 *f) {
            click(f->Button2);
            // Three workers have March rows, and all three were written.
            QCOMPARE(f->Button2->text(), QString("Excel (3 из 3)"));
            QVERIFY(f->Button2->isEnabled());
        });
        QCOMPARE(app.openedWorkbooks.size(), 1);
        const testing::XlsxSheet sheet = testing::readXlsx(app.openedWorkbooks[0]);
        // One title cell, a header of 33 cells (name, days 1 to 31, total) and 33 cells for each
        // of three workers.
        QCOMPARE(sheet.cells.size(), 33 + 1 + 3 * 33);
        QCOMPARE(sheet.value("A1").toString(), QString("Март 2024"));
        QVERIFY(sheet.isBold("A1") && !sheet.isNumber("A1"));
        QCOMPARE(sheet.value("A2").toString(), QString("Фамилия И.О."));
        QVERIFY(sheet.isNumber("B2") && sheet.isBold("B2"));
        // AF is day 31; the columns run B = day 1 through AF, and AG holds the totals.
        QCOMPARE(sheet.value("AF2").toInt(), 31);
        QCOMPARE(sheet.value("AG2").toString(), QString("Итого"));
        // Every timesheet row of the worker summed: both shifts and the maintenance works.
        QCOMPARE(sheet.value("A3").toString(), QString("Иванов Иван Иванович"));
        QVERIFY(!sheet.isBold("A3"));
        for (const QString cell : {"B3", "E3", "F3", "J3", "AF3", "AG3"})
            QVERIFY2(sheet.isNumber(cell), qPrintable(cell));
        // B3 is day 1: written as the number 0, not left empty.
        QCOMPARE(sheet.value("B3").toInt(), 0);
        // E3 is day 4, shifts 1 and 2: 8 + 4 = 12; F3 is day 5, the maintenance 3; J3 is day 9,
        // 10.
        QCOMPARE(sheet.value("E3").toInt(), 12);
        QCOMPARE(sheet.value("F3").toInt(), 3);
        QCOMPARE(sheet.value("J3").toInt(), 10);
        // 12 + 3 + 10 = 25.
        QCOMPARE(sheet.value("AG3").toInt(), 25);
        // The namesake keeps a row of his own; a worker without entries is listed too.
        QCOMPARE(sheet.value("A4").toString(), QString("Иванов Иван Иванович"));
        // C4 is day 2 of the namesake's row.
        QCOMPARE(sheet.value("C4").toInt(), 7);
        QCOMPARE(sheet.value("AG4").toInt(), 7);
        QCOMPARE(sheet.value("A5").toString(), QString("Петров Пётр Петрович"));
        // Only March counts: his April 8 hours are not added.
        QCOMPARE(sheet.value("AG5").toInt(), 8);
    }

    // Two scripts are queued for two openings of the window: the first exports, the second checks
    // that the button text starts afresh.
    void emptyMonthExportsTheHeaderOnly()
    {
        AppHarness app(*db);
        app.dialogs->onModal<TForm19>([](TForm19 *f) {
            click(f->Button2);
            QCOMPARE(f->Button2->text(), QString("Excel (0 из 0)"));
        });
        app.dialogs->onModal<TForm19>([](TForm19 *f) { QCOMPARE(f->Button2->text(), QString("Excel")); });
        inJournal(app, [](TForm1 *j) {
            j->N13->trigger();
            j->N13->trigger();
        });
        QCOMPARE(app.dialogs->modalsShown.count("TForm19"), 2);
        QCOMPARE(app.openedWorkbooks.size(), 1);
        const testing::XlsxSheet sheet = testing::readXlsx(app.openedWorkbooks[0]);
        // Title and header only: 1 + 33.
        QCOMPARE(sheet.cells.size(), 34);
        QCOMPARE(sheet.value("A1").toString(), QString("Март 2024"));
    }

    // A folder below /dev/null cannot be created, since /dev/null is not a directory, so the
    // workbook cannot be opened.
    void exportStopsWithoutAWorkbook()
    {
        addTimesheetRow(*db, ivanov, "smena", 1, 3, 2024, {{4, 8}});
        AppHarness app(*db);
        office::setExportFolder("/dev/null/exports");
        openOn(app, Wednesday, [](TForm19 *f) {
            click(f->Button2);
            // After the failure the button shows its plain caption and stays enabled.
            QCOMPARE(f->Button2->text(), QString("Excel"));
            QVERIFY(f->Button2->isEnabled());
        });
        // The second message is the error, and no workbook reaches the harness.
        QCOMPARE(app.dialogs->messages.size(), 2);
        QVERIFY(app.dialogs->messages[1].text.startsWith("Ошибка открытия файла Microsoft Excel.\n"));
        QVERIFY(app.openedWorkbooks.isEmpty());
    }

    void printShowsTheChosenMonth()
    {
        addTimesheetRow(*db, ivanov, "smena", 1, 2, 2024, {{4, 8}});
        addTimesheetRow(*db, petrov, "smena", 1, 3, 2024, {{4, 8}});
        AppHarness app(*db);
        openOn(app, Wednesday, [](TForm19 *f) {
            // The month is changed before printing, so the report must follow the combo box and
            // not the journal's March.
            pick(f->ComboBox1, "Февраль");
            click(f->Button6);
            // The report's dataset is closed after the print.
            QVERIFY(!Form15->H_Tabel.isOpen());
        });
        QCOMPARE(app.dialogs->previews.size(), 1);
        QVERIFY(printed(app.dialogs->previews[0], "Февраль 2024 г."));
        QVERIFY(printed(app.dialogs->previews[0], "Иванов Иван Иванович"));
        QVERIFY(!printed(app.dialogs->previews[0], "Петров Пётр Петрович"));
    }
};

// The moc include is needed because Q_OBJECT is declared in this source file.
QTEST_MAIN(TestTimeTimesheet)
#include "test_time_timesheet.moc"

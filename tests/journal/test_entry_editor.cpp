// The shift entry editor through the journal: pickers, prices, saving, refusals and the timesheet day.
#include "AppHarness.h"
#include "AccessCodes.h"
#include "Clock.h"
#include "DaySync.h"
#include "DbGrid.h"
#include "JournalEntries.h"
#include "MaintenanceWorks.h"
#include "Operations.h"
#include "Unit1.h"
#include "Unit11.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "QtDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>

using namespace platform;
using namespace testing;

namespace {

// 2024-03-06 is a Wednesday and 2024-03-09 a Saturday; the tests set the clock to one of them to
// choose weekday or weekend pricing.
const QDate Wednesday(2024, 3, 6);
const QDate Saturday(2024, 3, 9);

// Queues the answer to the next operation list dialog: it moves DataModule6's Oper dataset to the
// given id and confirms with Button2. A failed locate ends the handler before the click.
void queueOperationPick(AppHarness &app, int operation)
{
    app.dialogs->onModal<TForm4>([operation](TForm4 *list) {
        QVERIFY(DataModule6->Oper.locate("id", operation));
        click(list->Button2);
    });
}

// Queues an editor showing that picks the worker and the operation, then runs the rest of the script.
void queueEntry(AppHarness &app, int worker, int operation, std::function<void(TForm11 *)> rest)
{
    // In the editor Button3 opens the worker picker and Button4 the operation picker, each
    // answered by a handler queued here; rest then runs on an editor with both filled.
    queueWorkerPick(app, worker, WorkerPicker::ForShiftEntry);
    queueOperationPick(app, operation);
    app.dialogs->onModal<TForm11>([rest](TForm11 *e) {
        click(e->Button3);
        click(e->Button4);
        rest(e);
    });
}

} // namespace

// Each test gets a fresh database and a clock fixed to Wednesday 9:00; the journal and the entry
// editor are driven through AppHarness, whose dialogs record messages, problems and errors for the
// asserts.
class TestEntryEditor : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // IDs filled by init; product is written by addOperation through its pointer argument and is
    // later expected in the entry's i_id.
    int worker = 0, op = 0, painting = 0, product = 0;

    // Reads a column of the newest smena row by highest id; the text is spliced into the SQL, so
    // expressions such as "cena::text" or a sum of columns work too.
    QVariant entryColumn(const QString &column)
    {
        return db->scalar("select " + column + " from accounts_dep.smena order by id desc limit 1");
    }

private slots:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // The apostrophe in the name must come back unchanged in the editor box and in the journal
        // grid.
        worker = db->addWorker("О'Брайен Патрик");
        // The price has more decimals than the editor shows; the boxes display it rounded to
        // 12.3457.
        op = db->addOperation("Вагонка 12х96", "Строжка", 12.345678, &product);
        painting = db->addOperation("Щит 18х600", "ПОКРАСКА", 5);
        Clock::set(QDateTime(Wednesday, QTime(9, 0)));
    }
    void cleanup()
    {
        // An empty date-time clears the fixed clock after each test.
        Clock::set({});
        db.reset();
    }

    // One full new entry: worker and operation picked, quantity 3, rejects 1 and 8 hours on shift
    // 3, then the row, the journal line and the timesheet cell are checked.
    void newEntryEndToEnd()
    {
        AppHarness app(*db);
        queueWorkerPick(app, worker, WorkerPicker::ForShiftEntry);
        queueOperationPick(app, op);
        app.dialogs->onModal<TForm11>([&](TForm11 *e) {
            QCOMPARE(e->windowTitle(), QString("Заведение новой позиции"));
            QCOMPARE(e->DTimeP->date(), Wednesday);
            QCOMPARE(e->Edit4->text(), QString("0"));
            QCOMPARE(e->Edit6->text(), QString("0"));
            click(e->Edit1); // a click on the name opens the worker picker
            QCOMPARE(e->Edit1->text(), QString("О'Брайен Патрик"));
            QCOMPARE(e->WorkerId, worker);
            click(e->Button4);
            QCOMPARE(e->OperId, op);
            QCOMPARE(e->IzdelId, product);
            QCOMPARE(e->Edit2->text(), QString("Вагонка 12х96; Строжка; Готовая продукция"));
            QVERIFY(!e->Edit5->isEnabled());
            QCOMPARE(e->Edit8->text(), QString("12.3457"));
            QCOMPARE(e->Edit7->text(), QString("14.8148")); // shift 3: × 1.2
            setBox(e->Edit3, "3");
            // Called directly to recompute the sum box: 3 × 14.8148 = 44.4444, so the sum shown is
            // quantity times the shown price.
            e->Edit6Exit();
            QCOMPARE(e->Edit9->text(), QString("44.4444"));
            setBox(e->Edit6, "8");
            setBox(e->Edit4, "1");
            click(e->Button1);
            QVERIFY(!e->isVisible());
            // After a successful save every box of the editor is emptied.
            for (QLineEdit *box : {e->Edit1, e->Edit2, e->Edit3, e->Edit4, e->Edit5, e->Edit6, e->Edit7, e->Edit8, e->Edit9})
                QVERIFY(box->text().isEmpty());
        });
        // RadioButton3 picks shift 3 in the journal before Button1 opens the new-entry editor,
        // which is why the price carries the shift-3 factor.
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            click(j->RadioButton3);
            click(j->Button1);
            QCOMPARE(j->DBGrid2->dataset()->recordCount(), 1);
            QCOMPARE(j->DBGrid2->cellText(0, "fio"), QString("О'Брайен Патрик"));
            QCOMPARE(j->DBGrid2->cellText(0, "summa"), QString("29.63")); // (3 − 1) × 14.8148
        });
        QVERIFY2(app.dialogs->problems.isEmpty(), qPrintable(app.dialogs->problems.join("; ")));
        QVERIFY2(app.dialogs->errors.isEmpty(), qPrintable(app.dialogs->errors.join("; ")));
        QCOMPARE(db->count("select count(*) from accounts_dep.smena"), 1);
        QCOMPARE(entryColumn("w_id").toInt(), worker);
        QCOMPARE(entryColumn("o_id").toInt(), op);
        QCOMPARE(entryColumn("i_id").toInt(), product);
        // The stored price is the rounded 14.8148 shown in the editor, not 12.345678 × 1.2 to full
        // precision.
        QCOMPARE(entryColumn("cena::text").toString(), QString("14.8148"));
        QCOMPARE(entryColumn("kol_vo").toInt(), 3);
        QCOMPARE(entryColumn("brak").toInt(), 1);
        QCOMPARE(entryColumn("smena").toInt(), 3);
        QCOMPARE(entryColumn("time").toInt(), 8);
        QCOMPARE(entryColumn("color").toInt(), 0);
        QCOMPARE(entryColumn("ok").toString(), QString("no"));
        // The entry date is stored at midnight of the clock's day, not at the 9:00 the clock
        // holds.
        QCOMPARE(entryColumn("vvod").toDateTime(), QDateTime(Wednesday, QTime(0, 0)));
        QCOMPARE(entryColumn("prize + id_doc + id_doc_item + f_gds_qty_use + id_gds_use + id_cons_use").toDouble(), 0.0);
        // The worker's shift-3 cell for Wednesday holds the entry's 8 hours.
        QCOMPARE(db->dayCell(worker, "smena", 3, Wednesday).toInt(), 8);
    }

    // Painting costs 5 at base: shift 3 multiplies by 1.2 (6), overtime shift 4 by 1.5 (7.5), and
    // a weekend day doubles each (10, 12, 15).
    void pickedPriceFollowsWeekendAndShift_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("shift");
        QTest::addColumn<QString>("price");
        QTest::newRow("weekday shift 1") << Wednesday << 1 << "5";
        QTest::newRow("weekday shift 2") << Wednesday << 2 << "5";
        QTest::newRow("weekday shift 3") << Wednesday << 3 << "6";
        QTest::newRow("weekday overtime") << Wednesday << 4 << "7.5";
        QTest::newRow("weekend shift 1") << Saturday << 1 << "10";
        QTest::newRow("weekend shift 3") << Saturday << 3 << "12";
        QTest::newRow("weekend overtime") << Saturday << 4 << "15";
    }
    // Only the operation is picked; the price shown right after the pick is recorded, and the
    // journal's radio button chooses the shift, index shift − 1.
    void pickedPriceFollowsWeekendAndShift()
    {
        QFETCH(QDate, today);
        QFETCH(int, shift);
        QFETCH(QString, price);
        Clock::set(QDateTime(today, QTime(9, 0)));
        AppHarness app(*db);
        queueOperationPick(app, painting);
        QString shown;
        app.dialogs->onModal<TForm11>([&](TForm11 *e) {
            click(e->Button4);
            shown = e->Edit7->text();
        });
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            QRadioButton *buttons[] = {j->RadioButton1, j->RadioButton2, j->RadioButton3, j->RadioButton4};
            click(buttons[shift - 1]);
            click(j->Button1);
        });
        QCOMPARE(shown, price);
    }

    // On a Saturday the journal's box is ticked; an entry for Friday still gets the weekday price, and changing
    // the entry's date after the pick prices it anew.
    void weekendPriceFollowsTheEntrysDate()
    {
        Clock::set(QDateTime(Saturday, QTime(9, 0)));
        AppHarness app(*db);
        queueOperationPick(app, painting);
        app.dialogs->onModal<TForm11>([&](TForm11 *e) {
            QVERIFY(Form1->CBox1->isChecked());
            // The date is moved to Friday before the pick, so the pick prices a weekday: 5, and 3
            // × 5 = 15.
            e->DTimeP->setDate(Saturday.addDays(-1));
            click(e->Button4);
            setBox(e->Edit3, "3");
            e->Edit6Exit();
            QCOMPARE(e->Edit7->text(), QString("5"));
            QCOMPARE(e->Edit9->text(), QString("15"));
            // Moving an already priced entry to Sunday doubles both: 10 and 30.
            e->DTimeP->setDate(Saturday.addDays(1)); // Sunday
            QCOMPARE(e->Edit7->text(), QString("10"));
            QCOMPARE(e->Edit9->text(), QString("30"));
            e->DTimeP->setDate(Saturday.addDays(-3)); // Wednesday
            QCOMPARE(e->Price, 5.0);
            QCOMPARE(e->Edit9->text(), QString("15"));
            // Button2 closes the editor without writing; the journal's second Button1 click then
            // opens the next queued editor.
            click(e->Button2);
        });
        // Opened again to change nothing but the date, the editor keeps the price it was given.
        app.dialogs->onModal<TForm11>([&](TForm11 *e) {
            e->Price = 7.2;
            e->DTimeP->setDate(Saturday.addDays(-1));
            QCOMPARE(e->Price, 7.2);
            click(e->Button2);
        });
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            click(j->Button1);
            click(j->Button1);
        });
        QVERIFY(app.dialogs->problems.isEmpty() && app.dialogs->errors.isEmpty());
    }

    // The painting operation enables the colour box; saving with it empty is refused and keeps the
    // editor open, and colour 3005 is then saved.
    void paintingNeedsAColour()
    {
        AppHarness app(*db);
        queueWorkerPick(app, worker, WorkerPicker::ForShiftEntry);
        queueOperationPick(app, painting);
        queueOperationPick(app, op);
        app.dialogs->onModal<TForm11>([&](TForm11 *e) {
            click(e->Button3);
            click(e->Button4);
            QVERIFY(e->Edit5->isEnabled());
            QVERIFY(e->Label6->isEnabled());
            setBox(e->Edit3, "10");
            setBox(e->Edit6, "4");
            click(e->Button1);
            QVERIFY(e->isVisible());
            QCOMPARE(app.dialogs->messages.size(), 1);
            QCOMPARE(app.dialogs->messages[0].text, QString("Все поля должны быть заполнены!"));
            QCOMPARE(app.dialogs->messages[0].title, QString("Ошибка"));
            setBox(e->Edit5, "3005");
            click(e->Button1);
            QVERIFY(!e->isVisible());
        });
        app.login(testing::accessCode("full2"), [&](TForm1 *j) { click(j->Button1); });
        QCOMPARE(entryColumn("color").toInt(), 3005);

        // Another operation: the colour box is emptied and disabled, and 0 is stored.
        AppHarness again(*db);
        queueWorkerPick(again, worker, WorkerPicker::ForShiftEntry);
        queueOperationPick(again, op);
        again.dialogs->onModal<TForm11>([&](TForm11 *e) {
            // The colour box is forced on with 77 before the pick, so the test shows the pick
            // itself empties and disables it.
            e->Edit5->setEnabled(true);
            e->Edit5->setText("77");
            click(e->Button3);
            click(e->Button4);
            QVERIFY(!e->Edit5->isEnabled());
            QVERIFY(e->Edit5->text().isEmpty());
            setBox(e->Edit3, "10");
            click(e->Button1);
        });
        again.login(testing::accessCode("full2"), [&](TForm1 *j) { click(j->Button1); });
        QCOMPARE(entryColumn("color").toInt(), 0);
        QCOMPARE(entryColumn("time").toInt(), 0); // hours left at "0" are accepted
    }

    // Each row is refused with one message: 32767 and 2147483647 are the largest 16-bit and 32-bit
    // signed integers, 24 is the hours in a day, and rejects may not exceed quantity.
    void refusalsWriteNothingAndKeepTheBoxes_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("rejects");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty quantity") << "" << "0" << "8" << "Все поля должны быть заполнены!";
        QTest::newRow("empty rejects") << "5" << "" << "8" << "Все поля должны быть заполнены!";
        QTest::newRow("empty hours") << "5" << "0" << "" << "Все поля должны быть заполнены!";
        // Quantity 50000 is within its limit and 40000 rejects are fewer than it, so only the
        // rejects limit is hit.
        QTest::newRow("rejects beyond the column") << "50000" << "40000" << "8"
                                                   << "Значение поля «Брак» не может быть больше 32767.";
        QTest::newRow("quantity beyond the column") << "3000000000" << "0" << "8"
                                                    << "Значение поля «Кол-во» не может быть больше 2147483647.";
        QTest::newRow("more hours than a day") << "5" << "0" << "25" << "Значение поля «Время» не может быть больше 24.";
        QTest::newRow("more rejects than made") << "5" << "6" << "8" << "Брак не может быть больше количества.";
    }
    // The boxes are filled with setText after both picks; after the refusal the editor is still
    // open with what was typed and the picked worker, and neither smena nor h_tabel got a row.
    void refusalsWriteNothingAndKeepTheBoxes()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, rejects);
        QFETCH(QString, hours);
        QFETCH(QString, message);
        AppHarness app(*db);
        queueEntry(app, worker, op, [&](TForm11 *e) {
            e->Edit3->setText(quantity);
            e->Edit4->setText(rejects);
            e->Edit6->setText(hours);
            click(e->Button1);
            QVERIFY(e->isVisible());
            QCOMPARE(e->Edit3->text(), quantity);
            QCOMPARE(e->Edit1->text(), QString("О'Брайен Патрик"));
        });
        app.login(testing::accessCode("full2"), [&](TForm1 *j) { click(j->Button1); });
        QCOMPARE(app.dialogs->messages.size(), 1);
        QCOMPARE(app.dialogs->messages[0].text, message);
        QCOMPARE(db->count("select count(*) from accounts_dep.smena"), 0);
        QCOMPARE(db->count("select count(*) from accounts_dep.h_tabel"), 0);
    }

    // Enter in an empty box, with the toolkit's real message box taking the focus: the message appears, and the
    // boxes stay as the user left them, so a second Enter is refused again.
    void refusedSaveLeavesTheBoxesAsTheyWere()
    {
        AppHarness app(*db);
        QStringList seen;
        queueEntry(app, worker, op, [&](TForm11 *e) {
            e->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(e));
            e->Edit3->clear();
            e->Edit6->clear();
            click(e->Edit3);
            QVERIFY(e->Edit3->hasFocus());
            // Replaces the recording backend with one showing a real QMessageBox, so focus moves
            // to the box; the previous backend is restored before the editor is closed.
            const auto previous = setMessageBackend(std::make_shared<QtMessageBackend>());
            // Two presses: the second Enter must meet the same empty boxes and be refused again.
            for (int press = 0; press < 2; ++press) {
                // Back in the editor, as the window manager returns there once the box has closed.
                e->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(e));
                QCOMPARE(QApplication::focusWidget(), e->Edit3);
                // Queued before the key press, so it runs inside the message box's own event loop:
                // it records the box text and closes it, letting keyClick return.
                QTimer::singleShot(0, [&seen] {
                    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                    QVERIFY(box);
                    seen << box->text();
                    box->done(0);
                });
                QTest::keyClick(e->Edit3, Qt::Key_Return);
                QVERIFY(e->isVisible());
                QCOMPARE(e->Edit3->text(), QString());
                QCOMPARE(e->Edit6->text(), QString());
                QCOMPARE(e->Edit1->text(), QString("О'Брайен Патрик"));
            }
            setMessageBackend(previous);
            click(e->Button2);
        });
        app.login(testing::accessCode("full2"), [&](TForm1 *j) { click(j->Button1); });
        QCOMPARE(seen, (QStringList{"Все поля должны быть заполнены!", "Все поля должны быть заполнены!"}));
        QCOMPARE(db->count("select count(*) from accounts_dep.smena"), 0);
    }

    // A stored painting entry with colour 3005 is on Wednesday; a new one with the same colour is
    // refused as a duplicate, while colour 1 is saved, giving two rows.
    void samePositionIsRefusedAnotherColourIsNot()
    {
        db->addEntry(worker, painting, 1, Wednesday, 8, 10, 0, 5, "ok");
        db->exec("update accounts_dep.smena set color=3005");
        AppHarness app(*db);
        // Each pass queues one editor; the colour is captured by value because the handler runs
        // after the loop ends.
        for (const QString colour : {"3005", "1"}) {
            queueEntry(app, worker, painting, [colour](TForm11 *e) {
                setBox(e->Edit3, "4");
                setBox(e->Edit5, colour);
                click(e->Button1);
            });
        }
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            click(j->Button1);
            click(j->Button1);
        });
        QCOMPARE(app.dialogs->messages.size(), 1);
        QCOMPARE(app.dialogs->messages[0].text, QString("Позиция с такими параметрами уже заведена!"));
        QCOMPARE(db->count("select count(*) from accounts_dep.smena"), 2);
    }

    // The stored entry is opened for change and saved untouched: its "да" acceptance stays, while
    // the entry date is reset to the clock's day and prize and id_doc are written as 0.
    void changeWithoutEditsRewritesTheRow()
    {
        const int id = db->addEntry(worker, op, 1, Wednesday, 8, 10, 2, 12.3457, "да");
        // Puts values in columns the editor does not show, so the asserts below can see how the
        // save treats them.
        db->exec("update accounts_dep.smena set prize=5, id_doc=7, vvod='2024-01-01 10:00', time=8");
        AppHarness app(*db);
        app.dialogs->onModal<TForm11>([&](TForm11 *e) {
            QCOMPARE(e->windowTitle(), QString("Изменение данных о позиции"));
            QCOMPARE(e->Edit1->text(), QString("О'Брайен Патрик"));
            QCOMPARE(e->Edit2->text(), QString("Вагонка 12х96; Строжка; Готовая продукция"));
            QCOMPARE(e->Edit7->text(), QString("12.3457"));
            // 10 × 12.3457 = 123.457, quantity times price, with rejects not subtracted.
            QCOMPARE(e->Edit9->text(), QString("123.457"));
            QCOMPARE(e->Edit6->text(), QString("8"));
            click(e->Button1);
            QVERIFY(!e->isVisible());
        });
        app.login(testing::accessCode("full2"), [&](TForm1 *j) { click(j->Button2); });
        QVERIFY(app.dialogs->messages.isEmpty());
        QCOMPARE(db->scalar(QString("select ok from accounts_dep.smena where id=%1").arg(id)).toString(), QString("да"));
        QCOMPARE(db->scalar("select vvod from accounts_dep.smena").toDateTime(), QDateTime(Wednesday, QTime(0, 0)));
        QCOMPARE(db->scalar("select prize + id_doc from accounts_dep.smena").toDouble(), 0.0);
        QCOMPARE(db->count("select count(*) from accounts_dep.smena"), 1);
        QCOMPARE(db->dayCell(worker, "smena", 1, Wednesday).toInt(), 8);
    }

    // A shift-2 entry of 6 hours sits on the 6th with its timesheet cell already filled by hand;
    // moving it to the 5th must fill the 5th and empty the 6th within the one row.
    void changeThatMovesTheDateResyncsBothDays()
    {
        const QDate yesterday = Wednesday.addDays(-1);
        db->addEntry(worker, op, 2, Wednesday, 6);
        db->exec(QString("insert into accounts_dep.h_tabel(w_id, smena, month, year, d6) values (%1, 2, 3, 2024, 6)")
                     .arg(worker));
        AppHarness app(*db);
        app.dialogs->onModal<TForm11>([&](TForm11 *e) {
            e->DTimeP->setDate(yesterday);
            click(e->Button1);
        });
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            // Shift 2 is chosen so the grid lists the entry and Button2 opens it for change; after
            // the move Wednesday's list is empty.
            click(j->RadioButton2);
            click(j->Button2);
            QCOMPARE(j->DBGrid2->dataset()->recordCount(), 0);
        });
        QCOMPARE(db->dayCell(worker, "smena", 2, yesterday).toInt(), 6);
        QVERIFY(db->dayCell(worker, "smena", 2, Wednesday).isNull());
        QCOMPARE(db->count("select count(*) from accounts_dep.h_tabel"), 1);
    }

    // A stored entry moved to a day of the other kind is priced for its new day: the weekend factor goes or
    // comes, the shift's stays. The operation's description shows from its start.
    void changedEntryMovedAcrossTheWeekendIsPricedForItsNewDay()
    {
        Clock::set(QDateTime(Saturday, QTime(9, 0)));
        const int plain = db->addOperation("Дверь ДГ \"Классика\" 900х2000 с длинным описанием изделия", "Строжка", 5);
        // Stored at the weekend shift-3 price of 5, 12 by the table above, with quantity 10.
        db->addEntry(worker, plain, 3, Saturday, 8, 10, 0, entryPrice(5, true, 3));
        const QDate monday = Saturday.addDays(2), sunday = Saturday.addDays(1);
        AppHarness app(*db);
        QStringList prices;
        app.dialogs->onModal<TForm11>([&](TForm11 *e) {
            // The long description is scrolled to its start, and its tooltip begins with the same
            // words.
            QCOMPARE(e->Edit2->cursorPosition(), 0);
            QVERIFY(e->Edit2->toolTip().startsWith("Дверь ДГ"));
            // Each date change reprices: Monday 6 × 10 = 60, Sunday 12 and 120, Wednesday and
            // Monday again 6 and 60; the last date, Monday, is saved.
            for (const QDate &day : {monday, sunday, Saturday.addDays(-3), monday}) {
                e->DTimeP->setDate(day);
                prices << e->Edit7->text() + "/" + e->Edit9->text();
            }
            click(e->Button1);
        });
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            click(j->RadioButton3);
            click(j->Button2);
        });
        QVERIFY(app.dialogs->errors.isEmpty());
        QCOMPARE(prices, (QStringList{"6/60", "12/120", "6/60", "6/60"}));
        QCOMPARE(entryColumn("data").toDate(), monday);
        QCOMPARE(entryColumn("cena").toDouble(), entryPrice(5, false, 3));
    }

    // A worker's day holds 24 hours, all shifts and maintenance works together: a save past them is refused
    // with nothing written, in the editor and in the maintenance write unit. A day already past them (entered
    // before) may be corrected without adding hours.
    void dayOfMoreThan24HoursIsRefused()
    {
        // Wednesday already holds 8 hours on shift 1 and a 10-hour maintenance work: 7 more would
        // make 25 and is refused, 6 makes exactly 24 and is saved.
        const int morning = db->addEntry(worker, op, 1, Wednesday, 8);
        db->addMaintenance(worker, 7777, 501, Wednesday, 10, 250);
        AppHarness app(*db);
        queueEntry(app, worker, op, [&](TForm11 *e) {
            setBox(e->Edit3, "5");
            setBox(e->Edit6, "7");
            click(e->Button1);
            QVERIFY(e->isVisible());
            setBox(e->Edit6, "6");
            click(e->Button1);
            QVERIFY(!e->isVisible());
        });
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            click(j->RadioButton3);
            click(j->Button1);
        });
        QCOMPARE(app.dialogs->messages.size(), 1);
        QCOMPARE(app.dialogs->messages[0].text, DaySync::refusalText(DaySync::Outcome::DayOverfull));
        // 8 + 6 = 14 in smena; the maintenance hours live in fatigue, not in smena.
        QCOMPARE(db->count("select sum(time) from accounts_dep.smena"), 14);
        QCOMPARE(db->dayCell(worker, "smena", 3, Wednesday).toInt(), 6);

        const auto dm = db->connectedDataModule();
        // One maintenance hour on top of 8 + 10 + 6 = 24 is refused through MaintenanceWorks::add
        // as well, with no fatigue row and no 7778 cell written.
        QCOMPARE(MaintenanceWorks::add(*dm, {501, 7778, worker, 1, 0}, Wednesday, 1), DaySync::Outcome::DayOverfull);
        QCOMPARE(db->count("select count(*) from accounts_dep.fatigue"), 1);
        QVERIFY(db->dayCell(worker, "i_type", 7778, Wednesday).isNull());

        // 8 + 10 + 6 + 7 entered before: 31 hours. Fewer rejects change no hours; one more hour is refused.
        db->exec(QString("update accounts_dep.smena set time=15 where id=%1").arg(morning));
        // Reads the changed row back so the stored side of the change matches what the database
        // now holds.
        platform::Dataset row(dm->ADO_DB, "select * from accounts_dep.smena where id=:id");
        row.setParam("id", morning);
        row.open();
        const JournalEntries::Stored stored{morning, JournalEntries::entryOf(row)};
        JournalEntries::Entry corrected = stored.entry;
        corrected.rejects = 0;
        // The day already holds 31 hours, yet a change that keeps the hours at 15 is accepted.
        QCOMPARE(JournalEntries::change(*dm, stored, corrected, Wednesday), DaySync::Outcome::Done);
        JournalEntries::Entry longer = corrected;
        longer.hours = 16;
        // The stored side is now the corrected entry; raising 15 to 16 adds an hour to an overfull
        // day and is refused, leaving 15.
        QCOMPARE(JournalEntries::change(*dm, {morning, corrected}, longer, Wednesday), DaySync::Outcome::DayOverfull);
        QCOMPARE(db->count(QString("select time from accounts_dep.smena where id=%1").arg(morning)), 15);
    }

    void failedDaySyncLeavesNothingWritten()
    {
        // Every write to h_tabel now fails; the new smena row must disappear together with the
        // failed day sync.
        db->refuseWrites("accounts_dep.h_tabel", "timesheet is locked");
        AppHarness app(*db);
        queueEntry(app, worker, op, [&](TForm11 *e) {
            setBox(e->Edit3, "5");
            click(e->Button1);
            // The save fails with the error recorded and the editor kept open, still holding
            // quantity 5 and the picked worker.
            QVERIFY(e->isVisible());
            QCOMPARE(e->Edit3->text(), QString("5"));
            QCOMPARE(e->Edit1->text(), QString("О'Брайен Патрик"));
        });
        app.login(testing::accessCode("full2"), [&](TForm1 *j) { click(j->Button1); });
        QCOMPARE(app.dialogs->errors.size(), 1);
        QVERIFY(app.dialogs->errors[0].contains("timesheet is locked"));
        QCOMPARE(db->count("select count(*) from accounts_dep.smena"), 0);
    }

    // Another workstation changes, moves or deletes the entry while the editor is open here: the save is
    // refused with the reason, the editor stays open with what was typed, and nothing is overwritten.
    void changeOfAnEntryChangedElsewhereIsRefused_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quantity changed") << "update accounts_dep.smena set kol_vo=777" << "changed";
        QTest::newRow("moved to another day") << "update accounts_dep.smena set data='2024-03-01'" << "changed";
        // Accepted as it was: the acceptor did not see what this editor would write.
        QTest::newRow("accepted meanwhile") << "update accounts_dep.smena set ok='ok'" << "changed";
        QTest::newRow("another field only") << "update accounts_dep.smena set vvod=now()" << "saved";
        QTest::newRow("deleted") << "delete from accounts_dep.smena" << "deleted";
    }
    void changeOfAnEntryChangedElsewhereIsRefused()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, expected);
        db->addEntry(worker, op, 1, Wednesday, 8, 10);
        // The cell is synced first, so Wednesday shift 1 holds 8 before the editor opens.
        DaySync::lockAndSync(*db->connectedDataModule(), DaySync::journalCell(worker, 1, Wednesday));
        AppHarness app(*db);
        app.dialogs->onModal<TForm11>([&](TForm11 *e) {
            // Runs after the editor has loaded the entry and before it saves, as another
            // workstation would.
            db->exec(elsewhere);
            setBox(e->Edit6, "5");
            click(e->Button1);
            // Only the row whose change touches no field the editor writes is saved; the others
            // keep the editor open with the 5 hours typed.
            QCOMPARE(e->isVisible(), expected != "saved");
            if (expected != "saved")
                QCOMPARE(e->Edit6->text(), QString("5"));
            e->close();
        });
        app.login(testing::accessCode("full2"), [&](TForm1 *j) { click(j->Button2); });
        const auto outcome = expected == "changed" ? DaySync::Outcome::Changed : DaySync::Outcome::Deleted;
        if (expected == "saved") {
            QVERIFY(app.dialogs->messages.isEmpty());
            QCOMPARE(db->dayCell(worker, "smena", 1, Wednesday).toInt(), 5);
            return;
        }
        QCOMPARE(app.dialogs->messages.size(), 1);
        QCOMPARE(app.dialogs->messages[0].text, DaySync::refusalText(outcome));
        // Nothing of this editor was written; what the other workstation wrote stands.
        QCOMPARE(db->count("select count(*) from accounts_dep.smena where time=5"), 0);
        // The other workstation's quantity of 777 stands only in the row that set it.
        QCOMPARE(db->count("select count(*) from accounts_dep.smena where kol_vo=777"), elsewhere.contains("777") ? 1 : 0);
        // The Wednesday cell still holds 8, even where the entry was deleted or moved elsewhere,
        // so the refused save did not resync the day.
        QCOMPARE(db->dayCell(worker, "smena", 1, Wednesday).toInt(), 8);
    }

    // A window opened from the journal closes: the journal stays on the day and the entry the user chose.
    // Two entries added in a row are both written for that day, and the entry changed stays selected even
    // when the change moves it down the list, so the next key acts on it and on no other.
    void journalKeepsTheChosenDayAndEntry()
    {
        const QDate tuesday = Wednesday.addDays(-1);
        const int abramov = db->addWorker("Абрамов Антон");
        const int yakovlev = db->addWorker("Яковлев Яков");
        db->addEntry(worker, op, 1, tuesday, 8, 10);
        // Абрамов's entry, quantity 20, is the one changed through F2 below; its worker becomes
        // Яковлев by the editor queued next.
        const int changed = db->addEntry(abramov, op, 1, tuesday, 8, 20);
        AppHarness app(*db);
        queueWorkerPick(app, yakovlev, WorkerPicker::ForShiftEntry);
        app.dialogs->onModal<TForm11>([&](TForm11 *e) {
            click(e->Button3);
            click(e->Button1);
        });
        // Two new entries for Insert presses, first for the main worker and then for Абрамов, both
        // painting with colour 7 and expected to open on the journal's day.
        for (int i = 0; i < 2; ++i)
            queueEntry(app, i == 0 ? worker : abramov, painting, [&](TForm11 *e) {
                QCOMPARE(e->DTimeP->date(), tuesday);
                setBox(e->Edit3, "5");
                setBox(e->Edit5, "7");
                click(e->Button1);
            });
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            // The journal opens on the clock's day.
            QCOMPARE(j->DateT->date(), Wednesday);
            // The day before, by the keyboard: Down on the day, then Enter.
            j->DateT->setFocus();
            QTest::keyClick(j->DateT, Qt::Key_Down);
            QTest::keyClick(j->DateT, Qt::Key_Return);
            // Tuesday's list shows Абрамов's entry (20) first and the main worker's (10) second.
            QCOMPARE(shown(j->DBGrid2, "kol_vo"), (QStringList{"20", "10"}));
            // The user ticks the weekend box (a holiday): it stays as the user left it.
            click(j->CBox1);
            const bool weekend = j->CBox1->isChecked();
            // Clicking the centre of the first row makes Абрамов's entry current for F2.
            const QPoint first = j->DBGrid2->visualRect(j->DBGrid2->model()->index(0, 0)).center();
            QTest::mouseClick(j->DBGrid2->viewport(), Qt::LeftButton, {}, first);
            QTest::keyClick(j->DBGrid2, Qt::Key_F2);
            QCOMPARE(j->DateT->date(), tuesday);
            QCOMPARE(j->CBox1->isChecked(), weekend);
            QCOMPARE(shown(j->DBGrid2, "fio"), (QStringList{"О'Брайен Патрик", "Яковлев Яков"}));
            // The changed entry, now Яковлев's, is listed second and is still the current record.
            QCOMPARE(j->DBGrid2->dataset()->toInt("id"), changed);
            QCOMPARE(j->DBGrid2->currentIndex().row(), 1);

            // Each Insert opens a new-entry editor; afterwards the journal is still on Tuesday and
            // the changed entry is still current.
            QTest::keyClick(j->DBGrid2, Qt::Key_Insert);
            QTest::keyClick(j->DBGrid2, Qt::Key_Insert);
            QCOMPARE(j->DateT->date(), tuesday);
            QCOMPARE(j->DBGrid2->dataset()->toInt("id"), changed);
        });
        QVERIFY2(app.dialogs->problems.isEmpty(), qPrintable(app.dialogs->problems.join("; ")));
        QVERIFY2(app.dialogs->errors.isEmpty(), qPrintable(app.dialogs->errors.join("; ")));
        // Two entries stored before plus two inserted, all on 2024-03-05.
        QCOMPARE(db->count("select count(*) from accounts_dep.smena where data = '2024-03-05'"), 4);
        // db->count returns the value of the first column, here the worker id, expected to be
        // Яковлев's.
        QCOMPARE(db->count(QString("select w_id from accounts_dep.smena where id = %1").arg(changed)), yakovlev);
    }

    // What is typed after a pick lands in the next box still to be filled, by the keyboard alone: the worker's
    // "..." first, then the operation's, then the quantity and the hours. A digit typed inside the date box
    // corrects the digit at the cursor.
    void keysTypedAfterAPickLandInTheNextBox()
    {
        AppHarness app(*db);
        queueWorkerPick(app, worker, WorkerPicker::ForShiftEntry);
        queueOperationPick(app, op);
        app.dialogs->onModal<TForm11>([&](TForm11 *e) {
            // With nothing picked, Return leaves focus on Button3; after the worker pick on
            // Button4; after the operation pick on the quantity box.
            QCOMPARE(focusOnReturn(e), e->Button3);
            QTest::keyClick(e->Button3, Qt::Key_Space);
            QCOMPARE(e->Edit1->text(), QString("О'Брайен Патрик"));
            QCOMPARE(focusOnReturn(e), e->Button4);
            QTest::keyClick(e->Button4, Qt::Key_Space);
            QCOMPARE(focusOnReturn(e), e->Edit3);
            QTest::keyClicks(QApplication::focusWidget(), "120");
            // Tab from the quantity box goes to the hours box, shown by the 8 landing in Edit6.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), "8");
            QCOMPARE(e->Edit3->text(), QString("120"));
            QCOMPARE(e->Edit6->text(), QString("8"));
            QCOMPARE(e->DTimeP->date(), Wednesday);

            // 06.03.2024 with the cursor between the 0 and the 6: a 5 makes it the 5th.
            e->DTimeP->setFocus();
            e->DTimeP->findChild<QLineEdit *>()->setCursorPosition(1);
            QTest::keyClick(e->DTimeP, Qt::Key_5);
            QCOMPARE(e->DTimeP->date(), Wednesday.addDays(-1));
            click(e->Button1);
        });
        app.login(testing::accessCode("full2"), [&](TForm1 *j) { click(j->Button1); });
        QVERIFY2(app.dialogs->problems.isEmpty(), qPrintable(app.dialogs->problems.join("; ")));
        QCOMPARE(db->count("select count(*) from accounts_dep.smena where kol_vo = 120 and time = 8 and data = '2024-03-05'"), 1);
    }

    // A key a digits box drops is noticed: a tip under the box says what it takes; a pasted text it cannot take
    // is refused with a message in the same words, and the box keeps what it held.
    void droppedKeysAreNoticed()
    {
        AppHarness app(*db);
        app.dialogs->onModal<TForm11>([&](TForm11 *e) {
            e->Edit5->setEnabled(true);
            // Each case types into a digits box: every non-digit is dropped, so "1,5" keeps "15"
            // and "30e5" keeps "305", and the tip names that box; "120" drops nothing and shows no
            // tip.
            const QList<std::tuple<QLineEdit *, QString, QString, QString>> cases = {
                {e->Edit3, "1,5", "15", "Кол-во"},
                {e->Edit6, "-3", "3", "Время"},
                {e->Edit4, "2 ", "2", "Брак"},
                {e->Edit5, "30e5", "305", "Цвет"},
                {e->Edit3, "120", "120", ""},
            };
            for (const auto &[box, typed, kept, caption] : cases) {
                box->clear();
                box->setFocus();
                // Hides any tip left from the previous case and waits until it is gone, so only
                // this case's tip is read.
                QToolTip::hideText();
                QTRY_VERIFY(!QToolTip::isVisible());
                QTest::keyClicks(box, typed);
                const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
                QCOMPARE(box->text(), kept);
                QCOMPARE(tip, caption.isEmpty() ? QString() : "В поле «" + caption + "» можно вводить только цифры.");
            }
            // A paste with a non-digit is refused whole and the box keeps 120; a digits-only paste
            // is inserted, giving 1207.
            QGuiApplication::clipboard()->setText("1,5");
            QTest::keyClick(e->Edit3, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(e->Edit3->text(), QString("120"));
            QGuiApplication::clipboard()->setText("7");
            QTest::keyClick(e->Edit3, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(e->Edit3->text(), QString("1207"));
            e->reject();
        });
        app.login(testing::accessCode("full2"), [&](TForm1 *j) { click(j->Button1); });
        // Only the refused paste produced a message; dropped keys showed tips and no messages.
        QCOMPARE(app.dialogs->messages.size(), 1);
        QCOMPARE(app.dialogs->messages[0].text, QString("В поле «Кол-во» можно вставить только цифры."));
    }

    void cancelWritesNothing()
    {
        AppHarness app(*db);
        queueEntry(app, worker, op, [&](TForm11 *e) {
            setBox(e->Edit3, "5");
            // Escape closes the editor with quantity 5 typed, and no row is written.
            QTest::keyClick(e, Qt::Key_Escape);
            QVERIFY(!e->isVisible());
        });
        app.login(testing::accessCode("full2"), [&](TForm1 *j) { click(j->Button1); });
        QCOMPARE(db->count("select count(*) from accounts_dep.smena"), 0);
    }
};

// Creates the application object and runs each private slot, with init and cleanup around each
// test.
QTEST_MAIN(TestEntryEditor)
#include "test_entry_editor.moc"

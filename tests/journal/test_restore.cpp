// "Восстановить" and "Вернуть как было" in the history of changes: a deleted journal or maintenance entry
// brought back, a changed one given back its values from before a change, under the rules of a save; for each
// case the timesheet cell, the history and what the screen says.
#include "AccessCodes.h"
#include "AppHarness.h"
#include "ChangeHistory.h"
#include "ClosedMonths.h"
#include "DbGrid.h"
#include "EntryHistory.h"
#include "HistoryRestore.h"
#include "JournalEntries.h"
#include "MaintenanceWorks.h"
#include "Unit1.h"
#include "Unit6.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTest>

using namespace platform;
using namespace testing;

namespace {

// The date of every entry in these tests; the closed-month case closes March 2024, so the expected
// refusal names «Март 2024».
const QDate InMarch(2024, 3, 5);

// One value per scenario of bringingBack. For the four Return values (Return,
// ReturnAfterLaterChange, ReturnAfterAcceptance, ReturnMaintenance), only the return button should
// be enabled. For every other value, only the restore button should be.
enum class Case {
    Restore,
    RestoreIntoClosedMonth,
    RestoreDuplicate,
    RestoreWorkerGone,
    RestoreOverfullDay,
    Return,
    ReturnAfterLaterChange,
    ReturnAfterAcceptance,
    RestoreMaintenance,
    ReturnMaintenance,
};

} // namespace

// Registers Case as a Qt metatype, so that QTest::addColumn<Case> and QFETCH can carry it as a
// data column.
Q_DECLARE_METATYPE(Case)

class TestRestore : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // The module the write units act on. cleanup resets it before the database it is connected to.
    std::unique_ptr<TDataModule6> dm;
    int worker = 0, op = 0, product = 0;

    // Builds an entry for init's worker and operation at price 1.5, dated InMarch. quantity
    // becomes kol_vo and hours becomes time. smena lets RestoreOverfullDay put 20 hours in shift 2
    // beside the deleted shift-1 entry.
    JournalEntries::Entry entry(int quantity, int hours, int smena = 1)
    {
        return {worker, product, op, 1.5, quantity, 0, InMarch, smena, 0, hours};
    }
    // The newest id of a table, read through count because the query yields one number; it relies
    // on ids growing, so the row just added has the highest.
    int last(const QString &table) { return db->count("select max(id) from accounts_dep." + table); }
    // The newest history record of any table; bringingBack takes it before the attempt to show
    // that a refusal writes no history.
    qint64 lastRecord() { return db->scalar("select max(id) from accounts_dep.history").toLongLong(); }
    // The newest history record of a table's rows (the timesheet row's follows an entry's).
    qint64 lastRecordOf(const QString &table)
    {
        // The table name is pasted into the SQL; the callers here pass only fixed names.
        return db->scalar("select max(id) from accounts_dep.history where table_name = '" + table + "'").toLongLong();
    }
    // An entry added and deleted through the journal's write unit; the record of its deletion.
    qint64 deleted(int quantity, int hours, int *id)
    {
        // Returns 0 on a refused add, so bringingBack's QVERIFY(version > 0) fails instead of
        // working on a stale id.
        if (JournalEntries::add(*dm, entry(quantity, hours), InMarch) != DaySync::Outcome::Done)
            return 0;
        *id = last("smena");
        // The deletion writes the entry's D record, which is the version a restore is made from.
        JournalEntries::remove(*dm, *id);
        return lastRecordOf("smena");
    }
    // An entry added, then changed to other values; the record of the change.
    qint64 changed(int *id)
    {
        // The add's outcome is not checked here; bringingBack catches a failure through version >
        // 0 and the table-and-row check.
        JournalEntries::add(*dm, entry(10, 8), InMarch);
        *id = last("smena");
        // From 10 units and 8 hours to 12 units and 6 hours. Returning this change must give back
        // kol_vo 10 and a cell of 8.
        JournalEntries::change(*dm, {*id, entry(10, 8)}, entry(12, 6), InMarch);
        return lastRecordOf("smena");
    }

private slots:
    // QtTest calls init before each test function and each data row, so every row of bringingBack
    // starts on a fresh database.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        worker = db->addWorker("Смирнова Ольга Ивановна");
        // The operation's price is 1.5; the product id created with it is written through the
        // pointer.
        op = db->addOperation("Щит 18х600", "Шлифовка", 1.5, &product);
        // Classifier item 1101 is the group the maintenance cases pass as their first field.
        db->exec("insert into cmn_classifier.item (id, id_classifier, id_level, s_code, s_caption, s_description, "
                 "b_excluded, id_parent) values (1101, 1, 2, '1.01', 'Вагонка', '', false, null)");
        dm = db->connectedDataModule();
    }
    void cleanup()
    {
        // The module goes first, while the database it is connected to still exists.
        dm.reset();
        db.reset();
    }

    // Each case: what the screen says after the question is answered, the timesheet cell of the entry's day
    // ("" empty), and the newest history record of the entry ("action quantity-or-hours restored_from", %v the version
    // chosen; "-" for nothing).
    void bringingBack_data()
    {
        QTest::addColumn<Case>("which");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("newest");
        // Shared by both refused returns: a later change, or an acceptance, written after the
        // chosen change.
        const QString refusedChange = "После этого изменения запись меняли ещё: вернуть её как было нельзя. Выберите "
                                      "в истории последнее изменение записи.";
        // The restore is an insert (I) of kol_vo 10 whose restored_from is the deletion record.
        QTest::newRow("restore a deleted entry") << Case::Restore << "Запись журнала № %e восстановлена."
                                                 << "8" << "I 10 %v";
        // Refused, so the cell stays empty and the row's newest record is still the deletion.
        QTest::newRow("restore into a closed month")
            << Case::RestoreIntoClosedMonth
            << "Месяц «Март 2024» закрыт: его записи, табель и средние расценки изменять нельзя. Изменения не сохранены."
            << "" << "D - -";
        // The entry added after the deletion has the same worker, operation, shift and day, 3
        // units and 4 hours, so the cell shows its 4.
        QTest::newRow("restore a duplicate") << Case::RestoreDuplicate << "Позиция с такими параметрами уже заведена!"
                                             << "4" << "D - -";
        QTest::newRow("restore after the worker was deleted")
            << Case::RestoreWorkerGone << "Работника этой записи уже нет в справочнике: восстановить её нельзя."
            << "" << "D - -";
        // The 20 hours in shift 2 plus the restored 8 come to 28, over 24. The shift-1 cell stays
        // empty.
        QTest::newRow("restore into a full day")
            << Case::RestoreOverfullDay
            << "У работника за этот день набирается больше 24 часов (все смены и хоз. работы вместе). Запись не "
               "сохранена."
            << "" << "D - -";
        // The return is an update (U) carrying the old kol_vo 10 and naming the chosen change.
        QTest::newRow("return a changed entry") << Case::Return << "Запись журнала № %e возвращена как была."
                                                << "8" << "U 10 %v";
        // The later change to 14 units and 5 hours stays in place: cell 5, newest U 14 with no
        // restored_from.
        QTest::newRow("return after a later change") << Case::ReturnAfterLaterChange << refusedChange << "5"
                                                     << "U 14 -";
        // The acceptance toggle is itself an update record, still with kol_vo 12, so the newest
        // record holds 12 and the cell 6.
        QTest::newRow("return after an acceptance") << Case::ReturnAfterAcceptance << refusedChange << "6"
                                                    << "U 12 -";
        // Maintenance hours land in the worker's row of kind 7777; the amount is cnt, 4.
        QTest::newRow("restore a maintenance entry") << Case::RestoreMaintenance
                                                     << "Запись хоз. работ № %e восстановлена." << "4"
                                                     << "I 4 %v";
        // Changed to 6 hours at 175, then returned: the cell is 4 again.
        QTest::newRow("return a maintenance entry") << Case::ReturnMaintenance
                                                    << "Запись хоз. работ № %e возвращена как была." << "4"
                                                    << "U 4 %v";
    }
    // Sets up the case's history, then works the change-history dialog as a user. It checks the
    // two messages, the day cell, the newest history record and, for some cases, the row itself.
    void bringingBack()
    {
        QFETCH(Case, which);
        QFETCH(QString, said);
        QFETCH(QString, cell);
        QFETCH(QString, newest);
        int id = 0;
        qint64 version = 0;
        QString table = "smena";
        // Each branch leaves version as the history record to choose on screen and id as the row
        // it concerns.
        switch (which) {
        case Case::Restore:
            version = deleted(10, 8, &id);
            break;
        case Case::RestoreIntoClosedMonth:
            version = deleted(10, 8, &id);
            // Closed only after the deletion, so the deletion itself went through.
            ClosedMonths::close(*dm, 2024, 3);
            break;
        case Case::RestoreDuplicate:
            version = deleted(10, 8, &id);
            JournalEntries::add(*dm, entry(3, 4), InMarch);
            break;
        case Case::RestoreWorkerGone:
            version = deleted(10, 8, &id);
            // Removed straight in SQL, leaving the deleted entry's history pointing at a missing
            // worker.
            db->exec(QString("delete from accounts_dep.person where id = %1").arg(worker));
            break;
        case Case::RestoreOverfullDay:
            version = deleted(10, 8, &id);
            JournalEntries::add(*dm, entry(3, 20, 2), InMarch);
            break;
        case Case::Return:
            version = changed(&id);
            break;
        case Case::ReturnAfterLaterChange:
            version = changed(&id);
            JournalEntries::change(*dm, {id, entry(12, 6)}, entry(14, 5), InMarch);
            break;
        case Case::ReturnAfterAcceptance:
            version = changed(&id);
            JournalEntries::toggleAcceptance(*dm, id, "no");
            break;
        case Case::RestoreMaintenance:
        case Case::ReturnMaintenance:
            table = "fatigue";
            // Group 1101, kind 7777, this worker, 4 hours, price "150". In the stored form below,
            // the fields are id, worker, kind, date, group, hours.
            MaintenanceWorks::add(*dm, {1101, 7777, worker, 4, "150"}, InMarch, 1);
            id = last("fatigue");
            if (which == Case::RestoreMaintenance)
                MaintenanceWorks::remove(*dm, {id, worker, 7777, InMarch, 1101, 4});
            else
                MaintenanceWorks::change(*dm, {id, worker, 7777, InMarch, 1101, 4}, {1101, 7777, worker, 6, "175"});
            version = lastRecordOf("fatigue");
            break;
        }
        // Checks that the chosen record belongs to this row: table_name || row_id reads e.g.
        // "smena" followed by the id.
        QVERIFY(version > 0);
        QCOMPARE(db->scalar(QString("select table_name || row_id from accounts_dep.history where id = %1").arg(version))
                     .toString(),
                 table + QString::number(id));
        // True for the deletion cases, which expect the restore button.
        const bool restoring = which != Case::Return && which != Case::ReturnAfterLaterChange &&
                               which != Case::ReturnAfterAcceptance && which != Case::ReturnMaintenance;
        const qint64 before = lastRecord();

        AppHarness app(*db);
        QString top;
        // Runs when the change history opens modally. A range from yesterday to tomorrow takes in
        // the records written today, before the record is located.
        app.dialogs->onModal<TChangeHistory>([&](TChangeHistory *h) {
            h->DTPicker1->setDate(QDate::currentDate().addDays(-1));
            h->DTPicker2->setDate(QDate::currentDate().addDays(1));
            click(h->Button1);
            QVERIFY(h->Changes.locate("id", version));
            QCOMPARE(h->Restoring->RestoreButton->isEnabled(), restoring);
            QCOMPARE(h->Restoring->ReturnButton->isEnabled(), !restoring);
            // The Yes is queued before the click, because the click asks its question modally.
            app.dialogs->answer(MsgAnswer::Yes);
            click(restoring ? h->Restoring->RestoreButton : h->Restoring->ReturnButton);
            h->Changes.first();
            top = h->Changes.text("table_name") + " " + h->Changes.text("row_id") + " " + h->Changes.text("action");
        });
        // Logs in with full access and opens the change history from the journal form's action.
        app.login(accessCode("full"), [](TForm1 *j) { j->ChangeHistoryAction->trigger(); });

        // The question, then the outcome: an information when done, an error saying why when refused.
        QCOMPARE(app.dialogs->messages.size(), 2);
        QCOMPARE(app.dialogs->messages[0].buttons, MsgButtons::YesNo);
        said.replace("%e", QString::number(id));
        // Derived from the expected text: a done outcome ends with one of the two success phrases.
        const bool done = said.endsWith("восстановлена.") || said.endsWith("возвращена как была.");
        QCOMPARE(app.dialogs->messages[1].text, said);
        QCOMPARE(app.dialogs->messages[1].icon, done ? MsgIcon::Information : MsgIcon::Error);
        QCOMPARE(app.dialogs->errors, QStringList());

        const bool journal = table == "smena";
        // A journal cell is in the worker's shift-1 row; a maintenance cell is in the row whose
        // i_type is 7777.
        const QVariant day = db->dayCell(worker, journal ? "smena" : "i_type", journal ? 1 : 7777, InMarch);
        QCOMPARE(day.isNull() ? QString() : day.toString(), cell);
        const QString amount = journal ? "kol_vo" : "cnt";
        newest.replace("%v", QString::number(version));
        // The row's newest record as "action amount restored_from", with "-" for an absent key.
        // For Return this reads "U 10 " followed by the version.
        QCOMPARE(db->scalar(QString("select action || ' ' || coalesce(new_values->>'%1', '-') || ' ' || "
                                    "coalesce(new_values->>'restored_from', '-') from accounts_dep.history where "
                                    "table_name = '%2' and row_id = %3 order by id desc limit 1")
                                .arg(amount, table)
                                .arg(id))
                     .toString(),
                 newest);
        // A refusal must leave the history exactly as before the attempt.
        if (!done) {
            QCOMPARE(lastRecord(), before);
            return;
        }
        // The screen lists the changes again: the restore or the return on top (the timesheet row's after it).
        QVERIFY2(top.startsWith(table + " " + QString::number(id)) || top.startsWith("h_tabel"), qPrintable(top));
        // "t t 10 8 1.5 no t" means the worker and operation match, 10 units, 8 hours, price 1.5,
        // not accepted, entered today.
        if (which == Case::Restore) {
            // As a new entry: the same values, not yet accepted, entered on the day of the restore.
            QCOMPARE(db->scalar(QString("select concat_ws(' ', w_id = %1, o_id = %2, kol_vo, time, cena, ok, "
                                        "vvod::date = current_date) from accounts_dep.smena where id = %3")
                                    .arg(worker)
                                    .arg(op)
                                    .arg(id))
                         .toString(),
                     QString("t t 10 8 1.5 no t"));
        }
        // The change had set the price to 175; the return gives back 150.
        if (which == Case::ReturnMaintenance)
            QCOMPARE(db->scalar(QString("select price from accounts_dep.fatigue where id = %1").arg(id)).toDouble(), 150.0);
    }

    // In the entry's own history the chosen change is returned to; a role other than full access finds both
    // buttons disabled.
    void theEntrysHistoryReturnsAChange()
    {
        int id = 0;
        const qint64 version = changed(&id);
        // The foreman pass changes nothing, so the full-access pass still finds the same version
        // to return.
        for (const QString role : {"foreman", "full"}) {
            AppHarness app(*db);
            const bool full = role == "full";
            app.dialogs->onModal<TEntryHistory>([&](TEntryHistory *h) {
                QVERIFY(h->Versions.locate("id", version));
                QVERIFY(!h->Restoring->RestoreButton->isEnabled());
                QCOMPARE(h->Restoring->ReturnButton->isEnabled(), full);
                if (!full)
                    return;
                app.dialogs->answer(MsgAnswer::Yes);
                click(h->Restoring->ReturnButton);
                // The return is the newest version, as it was before the change, naming the version it came from.
                QCOMPARE(shown(h->DBGrid1, "kol_vo").mid(0, 3), QStringList({"10", "12", "10"}));
                QVERIFY(!shown(h->DBGrid1, "restored_from_at").first().isEmpty());
            });
            // Opens the journal on InMarch's day, then the entry history from its button.
            app.login(accessCode(role), [](TForm1 *j) {
                j->DateT->setDate(InMarch);
                j->DateTChange();
                click(j->HistoryButton);
            });
            QCOMPARE(app.dialogs->errors, QStringList());
        }
        // After the return, the shift-1 cell holds the original 8 hours again.
        QCOMPARE(db->dayCell(worker, "smena", 1, InMarch).toInt(), 8);
    }
};

QTEST_MAIN(TestRestore)
#include "test_restore.moc"

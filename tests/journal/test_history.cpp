// The history of changes: what the triggers record for an entry and for a month rebuild, that the program's
// role can only add to it, and the two screens that show it.
#include "AppHarness.h"
#include "AccessCodes.h"
#include "Dataset.h"
#include "DbError.h"
#include "ChangeHistory.h"
#include "DbGrid.h"
#include "EntryHistory.h"
#include "HistoryCaptions.h"
#include "JournalEntries.h"
#include "MonthTimesheet.h"
#include "Unit1.h"
#include "Unit6.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QApplication>
#include <QDateTime>
#include <QHelpEvent>
#include <QToolTip>
#include <QPushButton>
#include <QScrollBar>
#include <QSysInfo>
#include <QTest>

using namespace platform;
using namespace testing;

namespace {

// Every test uses a date in March 2024, the month that the rebuild test recomputes.
const QDate InMarch(2024, 3, 5);

} // namespace

// Each test gets a fresh TestDatabase and data module from init, and cleanup destroys both.
class TestHistory : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // The data module is connected under the "full" role, so changes made through it record that
    // role.
    std::unique_ptr<TDataModule6> dm;
    // These are set in init; addOperation fills product through its pointer argument.
    int worker = 0, op = 0, product = 0;

    // The field order matches the smena columns inserted in the page test: worker, product,
    // operation, price 1.5, quantity, rejects 0, date, shift, colour 0 and 8 hours.
    JournalEntries::Entry entry(int quantity, const QDate &date, int smena)
    {
        return {worker, product, op, 1.5, quantity, 0, date, smena, 0, 8};
    }
    // Returns the highest journal id, which is taken as the row just added.
    int lastEntry() { return db->count("select max(id) from accounts_dep.smena"); }

private slots:
    // The worker and operation must exist before the data module is connected.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        worker = db->addWorker("Смирнова Ольга Ивановна");
        op = db->addOperation("Щит 18х600", "Шлифовка", 1.5, &product);
        dm = db->connectedDataModule("full");
    }
    void cleanup()
    {
        // The module is reset first, while the database it was connected from still exists.
        dm.reset();
        db.reset();
    }

    // Add, change, move to another day and shift, delete: one record each, with the values before and after,
    // the role and the workstation; and the timesheet rows the day sync wrote are recorded beside them.
    void anEntrysLifeIsRecorded()
    {
        // add reports Outcome::Done once the entry is written and its day is synced.
        QCOMPARE(JournalEntries::add(*dm, entry(10, InMarch, 1), InMarch), DaySync::Outcome::Done);
        const int id = lastEntry();
        QCOMPARE(JournalEntries::change(*dm, {id, entry(10, InMarch, 1)}, entry(12, InMarch, 1), InMarch),
                 DaySync::Outcome::Done);
        // A single change moves the entry both to the next day and to shift 2, and this must yield
        // one update record.
        QCOMPARE(JournalEntries::change(*dm, {id, entry(12, InMarch, 1)}, entry(12, InMarch.addDays(1), 2), InMarch),
                 DaySync::Outcome::Done);
        // After the delete, the final record keeps only old values.
        QCOMPARE(JournalEntries::remove(*dm, id), DaySync::Outcome::Done);

        // Every query below reads only this entry's records.
        const QString where = QString("from accounts_dep.history where table_name = 'smena' and row_id = %1").arg(id);
        // Each record becomes "action:old>new date shift", with '-' where a side has no value. An
        // insert therefore shows "->10", and the delete shows nothing new.
        QCOMPARE(db->scalar("select string_agg(action || ':' || coalesce(old_values->>'kol_vo', '-') || '>' || "
                            "coalesce(new_values->>'kol_vo', '-') || ' ' || coalesce(new_values->>'data', '-') || "
                            "' ' || coalesce(new_values->>'smena', '-'), ', ' order by id) " + where)
                     .toString(),
                 QString("I:->10 2024-03-05 1, U:10>12 2024-03-05 1, U:12>12 2024-03-06 2, D:12>- - -"));
        // The distinct aggregate collapses to one value only if all four records share the role
        // and the host.
        QCOMPARE(db->scalar("select string_agg(distinct role || '@' || workstation, ',') " + where).toString(),
                 QString("full@") + QSysInfo::machineHostName());
        // Who, as the server knows it: the login of the code.
        QCOMPARE(db->scalar("select string_agg(distinct db_user, ',') " + where).toString(), QString("tabel_code_full"));
        // The timesheet followed: the rows of both shifts were written and recorded.
        QVERIFY(db->count("select count(*) from accounts_dep.history where table_name = 'h_tabel'") >= 4);
        // The administrator's plain SQL is recorded without an access role.
        const int other = db->addEntry(worker, op, 1, InMarch, 8);
        // addEntry writes plain SQL outside the program's roles, so its record's role is null.
        QVERIFY(db->scalar(QString("select role from accounts_dep.history where table_name = 'smena' and row_id = %1")
                               .arg(other))
                    .isNull());
    }

    // The rebuild writes only the journal rows that differ from the journal: one record per row it corrects
    // (here each row lacks two of its three days), none for the maintenance rows it keeps, and none at all
    // when it finds the month right.
    void theRebuildRecordsOneRecordPerRow()
    {
        // Two workers × two shifts × three days make twelve journal rows.
        const int second = db->addWorker("Козлов Андрей Петрович");
        for (int w : {worker, second})
            for (int smena : {1, 2})
                for (int day : {4, 5, 6})
                    db->addEntry(w, op, smena, QDate(2024, 3, day), 8);
        // This maintenance row is synced with the others and must come through the rebuild
        // unrecorded.
        db->addMaintenance(worker, 7777, 1, InMarch, 4, 250);
        // Only the 5th is synced for each of the four journal cells, so each timesheet row lacks
        // the 4th and the 6th.
        for (int w : {worker, second})
            for (int smena : {1, 2})
                DaySync::lockAndSync(*dm, DaySync::journalCell(w, smena, InMarch));
        DaySync::lockAndSync(*dm, DaySync::maintenanceCell(worker, 7777, InMarch));
        // This is the highest history id before the rebuild; only records above it are counted.
        const int before = db->count("select max(id) from accounts_dep.history");

        // The progress callback is ignored here.
        timesheets::rebuildMonth(*dm, 3, 2024, [](int, int) {});

        const QString recorded = QString("from accounts_dep.history where id > %1").arg(before);
        // Counts are grouped by table and action. The only expected group is four timesheet
        // updates: no journal or maintenance records and no inserts.
        QCOMPARE(db->scalar("select string_agg(table_name || ' ' || action || ' ' || n, ', ' order by table_name, "
                            "action) from (select table_name, action, count(*) as n " + recorded +
                            " group by table_name, action) c")
                     .toString(),
                 QString("h_tabel U 4"));
        // All the rebuild's records carry one transaction id.
        QCOMPARE(db->count("select count(distinct txid) " + recorded), 1);
        // The rebuild runs through the module, so all four records carry its "full" role.
        QCOMPARE(db->count("select count(*) " + recorded + " and role = 'full'"), 4);

        const int afterFirst = db->count("select max(id) from accounts_dep.history");
        // A second rebuild finds the month right and must add no history at all.
        timesheets::rebuildMonth(*dm, 3, 2024, [](int, int) {});
        QCOMPARE(db->count("select max(id) from accounts_dep.history"), afterFirst);
    }

    // The program's role reads the history; it cannot write, change, delete or empty it other than through
    // the triggers, nor attach the history's writer to anything else.
    void theHistoryOnlyGrows_data()
    {
        QTest::addColumn<QString>("sql");
        // Each statement below must fail when run through the program's connection.
        QTest::newRow("insert") << "insert into accounts_dep.history(table_name, row_id, action) values ('smena', 1, 'I')";
        QTest::newRow("update") << "update accounts_dep.history set role = 'full'";
        QTest::newRow("delete") << "delete from accounts_dep.history";
        QTest::newRow("truncate") << "truncate accounts_dep.history";
        // The guard trigger is history_append_only, and turning it off must be refused too.
        QTest::newRow("disable its guard") << "alter table accounts_dep.history disable trigger history_append_only";
        // This would attach the history's trigger function to another table, and it must be
        // refused.
        QTest::newRow("borrow its writer")
            << "create trigger forged after insert on accounts_dep.person referencing new table as new_rows "
               "for each statement execute function accounts_dep.history_record()";
    }
    void theHistoryOnlyGrows()
    {
        QFETCH(QString, sql);
        // The entry gives the history at least one row, so an update or delete would have
        // something to change.
        db->addEntry(worker, op, 1, InMarch, 8);
        // A text snapshot of the whole table, taken before, lets any change be seen afterwards.
        const QString before = db->scalar("select string_agg(h::text, ';' order by id) from accounts_dep.history h")
                                   .toString();
        // Through a workstation's login with full access.
        QVERIFY_THROWS_EXCEPTION(platform::DbError, platform::execute(dm->ADO_DB, sql));
        QCOMPARE(db->scalar("select string_agg(h::text, ';' order by id) from accounts_dep.history h").toString(),
                 before);
    }

    // "История" in the journal: every version of the selected entry, newest first, what changed marked.
    void theJournalShowsAnEntrysHistory()
    {
        // Three versions follow: the add, the quantity change and the acceptance toggle.
        QCOMPARE(JournalEntries::add(*dm, entry(10, InMarch, 1), InMarch), DaySync::Outcome::Done);
        const int id = lastEntry();
        QCOMPARE(JournalEntries::change(*dm, {id, entry(10, InMarch, 1)}, entry(12, InMarch, 1), InMarch),
                 DaySync::Outcome::Done);
        // Passing the current mark "no" flips the entry to accepted, which the newest version
        // shows as "да".
        QCOMPARE(JournalEntries::toggleAcceptance(*dm, id, "no"), DaySync::Outcome::Done);
        AppHarness app(*db);
        QStringList quantities, actions, roles, accepted;
        QList<bool> marked;
        // The dialog handler is registered before login, because the login callback is what opens
        // the dialog.
        app.dialogs->onModal<TEntryHistory>([&](TEntryHistory *h) {
            quantities = shown(h->DBGrid1, "kol_vo");
            accepted = shown(h->DBGrid1, "ok");
            actions = shown(h->DBGrid1, "action");
            roles = shown(h->DBGrid1, "role");
            // Three rows × three fields give nine flags, row by row, newest row first.
            for (int row = 0; row < 3; ++row)
                for (const QString field : {"kol_vo", "ok", "fio"})
                    marked << TEntryHistory::DBGrid1DrawColumnCell(h->Versions, row, field).background.has_value();
        });
        app.login(testing::accessCode("full2"), [](TForm1 *j) {
            j->DateT->setDate(InMarch);
            j->DateTChange();
            click(j->HistoryButton);
        });
        QCOMPARE(app.dialogs->errors, QStringList());
        // The rows come newest first, so the oldest version shows the original quantity of 10.
        QCOMPARE(quantities, QStringList({"12", "12", "10"}));
        QCOMPARE(actions, QStringList({"Изменение", "Изменение", "Добавление"}));
        QCOMPARE(roles, QStringList({"Полный доступ", "Полный доступ", "Полный доступ"}));
        QCOMPARE(accepted, QStringList({"да", "нет", "нет"}));
        // Newest: the acceptance mark changed; then the quantity; the first version marks nothing.
        QCOMPARE(marked, QList<bool>({false, true, false, true, false, false, false, false, false}));
    }

    // An entry written before the history was kept: its first recorded change also shows what it replaced.
    void anEntryFromBeforeTheHistoryShowsWhatItReplaced()
    {
        // With the insert trigger off, this entry exists without any record of its creation.
        db->exec("alter table accounts_dep.smena disable trigger history_insert");
        const int id = db->addEntry(worker, op, 1, InMarch, 8, 10, 0, 1.5);
        db->exec("alter table accounts_dep.smena enable trigger history_insert");
        // This confirms the entry starts with no history.
        QCOMPARE(db->count("select count(*) from accounts_dep.history where table_name = 'smena'"), 0);
        QCOMPARE(JournalEntries::change(*dm, {id, entry(10, InMarch, 1)}, entry(12, InMarch, 1), InMarch),
                 DaySync::Outcome::Done);
        AppHarness app(*db);
        QStringList quantities, actions;
        bool marked = false;
        app.dialogs->onModal<TEntryHistory>([&](TEntryHistory *h) {
            quantities = shown(h->DBGrid1, "kol_vo");
            actions = shown(h->DBGrid1, "action");
            marked = TEntryHistory::DBGrid1DrawColumnCell(h->Versions, 0, "kol_vo").background.has_value();
        });
        app.login(testing::accessCode("full2"), [](TForm1 *j) {
            j->DateT->setDate(InMarch);
            j->DateTChange();
            click(j->HistoryButton);
        });
        QCOMPARE(app.dialogs->errors, QStringList());
        QCOMPARE(quantities, QStringList({"12", "10"}));
        // With no recorded insert, the screen adds a "Было" row built from the first update's old
        // values.
        QCOMPARE(actions, QStringList({"Изменение", "Было"}));
        // The changed quantity is marked against that row.
        QVERIFY(marked);
    }

    // A period of many changes is shown a page at a time, newest first: the button and scrolling to the end
    // bring the pages before, every change once and in order, changes of one transaction (one time) too.
    void thePeriodScreenReadsAPageAtATime()
    {
        // One statement inserts 1100 entries, each recorded; with the updates and the setup rows,
        // the total must fall between two and three pages.
        db->exec(QString("insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, "
                         "vvod, ok) select %1, %2, %3, 1.5, n, 0, date '2024-03-05', 1, 0, 8, now(), 'no' "
                         "from generate_series(1, 1100) n")
                     .arg(worker)
                     .arg(product)
                     .arg(op));
        // Quantities 1 to 30 are updated, which adds 30 more records.
        db->exec("update accounts_dep.smena set kol_vo = kol_vo + 1 where kol_vo <= 30");
        const int all = db->count("select count(*) from accounts_dep.history");
        QVERIFY(all > 2 * TChangeHistory::PageRows && all < 3 * TChangeHistory::PageRows);
        QStringList newestFirst;
        // The expected order is newest first, and id breaks ties inside one transaction, whose
        // rows share one time.
        for (const QString &id :
             db->scalar("select string_agg(id::text, ',' order by changed_at desc, id desc) from accounts_dep.history")
                 .toString()
                 .split(','))
            newestFirst << id;
        AppHarness app(*db);
        app.dialogs->onModal<TChangeHistory>([&](TChangeHistory *h) {
            // Yesterday to tomorrow covers everything written during this test.
            h->DTPicker1->setDate(QDate::currentDate().addDays(-1));
            h->DTPicker2->setDate(QDate::currentDate().addDays(1));
            // Reading rowsRead before and after the click shows how many rows the search fetched.
            const qint64 before = h->Changes.rowsRead();
            click(h->Button1);
            QCOMPARE(h->DBGrid1->model()->rowCount(), TChangeHistory::PageRows);
            // The search must fetch exactly one page, not the whole period.
            QCOMPARE(h->Changes.rowsRead() - before, qint64(TChangeHistory::PageRows));
            // The newest first: a change of the quantity, its text made for the rows shown.
            QVERIFY2(h->DBGrid1->cellText(0, "changes").contains(" → "), qPrintable(h->DBGrid1->cellText(0, "changes")));
            // Button3 brings the page before and stays enabled while rows remain unread.
            QVERIFY(h->Button3->isEnabled());
            click(h->Button3);
            QCOMPARE(h->DBGrid1->model()->rowCount(), 2 * TChangeHistory::PageRows);
            // Scrolling to the end loads the rest; since the total is under three pages, this
            // reaches all rows.
            h->DBGrid1->verticalScrollBar()->setValue(h->DBGrid1->verticalScrollBar()->maximum());
            QCOMPARE(h->DBGrid1->model()->rowCount(), all);
            // Once every row is read, the button is disabled.
            QVERIFY(!h->Button3->isEnabled());
            QCOMPARE(h->Label1->text(), QString("Изменений за период: %1").arg(all));
            QStringList shownIds;
            for (int r = 0; r < h->Changes.recordCount(); ++r)
                shownIds << h->Changes.valueAt(r, "id").toString();
            // Every id appears once, in order, with nothing repeated or skipped across page
            // boundaries.
            QCOMPARE(shownIds, newestFirst);
        });
        app.login(testing::accessCode("full2"), [](TForm1 *j) { j->ChangeHistoryAction->trigger(); });
        QCOMPARE(app.dialogs->errors, QStringList());
    }

    // A recorded change reads as the screens name things, never as columns and ids.
    void aChangeReadsAsTheScreensSayIt_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("expected");
        // This builds the JSON that HistoryCaptions::changes reads. "names" maps "column=value" to
        // a display name and defaults to JSON null.
        const auto record = [](const QString &table, const QString &action, const QString &before,
                               const QString &after, const QString &names = "null") {
            return QString(R"({"table": "%1", "action": "%2", "old": %3, "new": %4, "names": %5})")
                .arg(table, action, before, after, names);
        };
        // Only the keys that differ are shown, so id and the unchanged quantity stay out, and
        // "no"/"ok" read as нет/да.
        QTest::newRow("accepted") << record("smena", "U", R"({"id": 5, "ok": "no", "kol_vo": 10})",
                                            R"({"id": 5, "ok": "ok", "kol_vo": 10})")
                                  << "Принято: нет → да";
        // A column dN reads as "День N", a null reads as an em dash, and the unchanged d2 is left
        // out.
        QTest::newRow("a day of the timesheet") << record("h_tabel", "U", R"({"id": 2, "d2": 8, "d13": null})",
                                                          R"({"id": 2, "d2": 8, "d13": 7})")
                                                << "День 13: — → 7";
        // Dates read dd.MM.yyyy. A worker id found in names shows the name, and one not found,
        // like 4, shows as "№ 4".
        QTest::newRow("moved to another worker and day")
            << record("smena", "U", R"({"id": 5, "w_id": 3, "data": "2024-03-05"})",
                      R"({"id": 5, "w_id": 4, "data": "2024-03-06"})", R"({"w_id=3": "Смирнова О. И."})")
            << "Дата: 05.03.2024 → 06.03.2024; Рабочий: Смирнова О. И. → № 4";
        // An insert lists its new values in the screens' order rather than the JSON's, and the
        // null price is left out.
        QTest::newRow("a maintenance entry added")
            << record("fatigue", "I", "null",
                      R"({"id": 1, "id_nom": 501, "id_o": 7777, "id_p": 3, "d_date": "2024-03-05", "cnt": 4, "price": null})",
                      R"({"id_nom=501": "Щиты", "id_o=7777": "Хоз. работы", "id_p=3": "Смирнова О. И."})")
            << "Дата: 05.03.2024; Рабочий: Смирнова О. И.; Номенклатура: Щиты; Работа: Хоз. работы; Кол-во: 4";
        // The timestamp is converted to local time and shown to the minute. The expected text is
        // built at run time, so the row holds in any time zone.
        QTest::newRow("a month closed")
            << record("closed_month", "I", "null",
                      R"({"year": 2026, "month": 12, "closed_at": "2026-12-13T05:43:38.459462+00:00", "id": 202612})")
            << "Год: 2026; Месяц: 12; Закрыт: " +
                   QDateTime(QDate(2026, 12, 13), QTime(5, 43, 38), Qt::UTC).toLocalTime().toString("dd.MM.yyyy HH:mm");
        // A midnight value shows the date alone; any other shows the time as well.
        QTest::newRow("the day of entry") << record("smena", "U", R"({"id": 5, "vvod": "2024-03-05T00:00:00"})",
                                                    R"({"id": 5, "vvod": "2024-03-06T10:15:00"})")
                                          << "Заведен: 05.03.2024 → 06.03.2024 10:15";
        // A delete lists the old values, and the null field is left out.
        QTest::newRow("a worker deleted") << record("person", "D", R"({"id": 3, "fio": "Смирнова О. И.", "s_staffpos_hl": null})",
                                                    "null")
                                          << "Фамилия И.О.: Смирнова О. И.";
    }
    void aChangeReadsAsTheScreensSayIt()
    {
        QFETCH(QString, record);
        QFETCH(QString, expected);
        QCOMPARE(HistoryCaptions::changes(record), expected);
    }

    // The period's screen names the worker, the product and the operation of an entry as the journal does.
    void thePeriodScreenNamesWhatItRefersTo()
    {
        // This writes two journal records: the insert and the acceptance update.
        QCOMPARE(JournalEntries::add(*dm, entry(10, InMarch, 1), InMarch), DaySync::Outcome::Done);
        QCOMPARE(JournalEntries::toggleAcceptance(*dm, lastEntry(), "no"), DaySync::Outcome::Done);
        AppHarness app(*db);
        QStringList changes;
        app.dialogs->onModal<TChangeHistory>([&](TChangeHistory *h) {
            h->DTPicker1->setDate(QDate::currentDate().addDays(-1));
            h->DTPicker2->setDate(QDate::currentDate().addDays(1));
            // Filtering to the journal table keeps the setup and timesheet records out of the
            // grid.
            h->ComboBox1->setCurrentIndex(h->ComboBox1->findData("smena"));
            click(h->Button1);
            changes = shown(h->DBGrid1, "changes");
            // The added entry's values are longer than their column: its tip reads them whole.
            const QModelIndex cell = h->DBGrid1->model()->index(1, h->DBGrid1->model()->columnCount() - 1);
            const QPoint at = h->DBGrid1->visualRect(cell).center();
            // A tooltip help event at the cell's centre stands in for hovering over the cell.
            QHelpEvent help(QEvent::ToolTip, at, h->DBGrid1->viewport()->mapToGlobal(at));
            QApplication::sendEvent(h->DBGrid1->viewport(), &help);
            QVERIFY(QToolTip::isVisible());
            // The tip holds the full text that the narrow column cuts short.
            QCOMPARE(QToolTip::text(), changes.value(1));
        });
        app.login(testing::accessCode("full2"), [](TForm1 *j) { j->ChangeHistoryAction->trigger(); });
        QCOMPARE(app.dialogs->errors, QStringList());
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes[0], QString("Принято: нет → да"));
        // A prefix is checked because the text continues past the price.
        QVERIFY2(changes[1].startsWith("Дата: 05.03.2024; Смена: 1; Рабочий: Смирнова Ольга Ивановна; "
                                       "Изделие: Щит 18х600; Операция: Щит 18х600; Шлифовка; Цвет: 0; Часы: 8; "
                                       "Кол-во: 10; Брак: 0; Цена: 1.5"),
                 qPrintable(changes[1]));
    }

    // The changes of a period, filtered by table, role and workstation.
    void thePeriodScreenFilters()
    {
        // A second module connected as "foreman" makes the entry and its timesheet row under that
        // role.
        const auto foreman = db->connectedDataModule("foreman");
        QCOMPARE(JournalEntries::add(*foreman, entry(10, InMarch, 1), InMarch), DaySync::Outcome::Done);
        // Passing false keeps the setting for the rest of the session, so the update below is
        // recorded with this workstation and no role.
        db->exec("select set_config('tabel.workstation', 'склад-2', false)");
        db->exec("update accounts_dep.person set fio = 'Смирнова О. И.'");
        AppHarness app(*db);
        QMap<QString, int> rows;
        app.dialogs->onModal<TChangeHistory>([&](TChangeHistory *h) {
            h->DTPicker1->setDate(QDate::currentDate().addDays(-1));
            h->DTPicker2->setDate(QDate::currentDate().addDays(1));
            // Sets the three filters, runs the search and stores the row count under the given
            // name.
            const auto show = [&](const QString &name, int table, int role, const QString &workstation) {
                h->ComboBox1->setCurrentIndex(table);
                h->ComboBox2->setCurrentIndex(role);
                // The workstation is chosen by its text.
                h->ComboBox3->setCurrentIndex(h->ComboBox3->findText(workstation));
                click(h->Button1);
                rows[name] = h->DBGrid1->model()->rowCount();
            };
            show("all", 0, 0, "Все рабочие места");
            show("journal", h->ComboBox1->findData("smena"), 0, "Все рабочие места");
            show("foreman", 0, h->ComboBox2->findData("foreman"), "Все рабочие места");
            // The "-" item selects records that have no role.
            show("no role", 0, h->ComboBox2->findData("-"), "Все рабочие места");
            show("склад-2", 0, 0, "склад-2");
            // After the last search, the grid holds only the rename made from "склад-2".
            QCOMPARE(shown(h->DBGrid1, "changes"),
                     QStringList({"Фамилия И.О.: Смирнова Ольга Ивановна → Смирнова О. И."}));
            QCOMPARE(shown(h->DBGrid1, "table_name"), QStringList({"Рабочие"}));
        });
        app.login(testing::accessCode("full2"), [](TForm1 *j) { j->ChangeHistoryAction->trigger(); });
        QCOMPARE(app.dialogs->errors, QStringList());
        // Setting up: the worker, product, kind, operation and norm rows (plain SQL); the entry and its
        // timesheet row (the foreman); the worker's new name from "склад-2".
        QCOMPARE(rows["journal"], 1);
        // The foreman wrote the entry and its timesheet row.
        QCOMPARE(rows["foreman"], 2);
        QCOMPARE(rows["склад-2"], 1);
        // Every record here has either the foreman role or none, so the two filters together make
        // up the whole.
        QCOMPARE(rows["all"], rows["foreman"] + rows["no role"]);
    }
};

// QTEST_MAIN makes this class the test program's entry point.
QTEST_MAIN(TestHistory)
#include "test_history.moc"

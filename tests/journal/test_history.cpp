// The history of changes: what the triggers record for an entry and for a month rebuild, that the program's
// role can only add to it, and the two screens that show it.
#include "AppHarness.h"
#include "AccessCodes.h"
#include "Dataset.h"
#include "DbError.h"
#include "ChangeHistory.h"
#include "DbGrid.h"
#include "EntryHistory.h"
#include "JournalEntries.h"
#include "MonthTimesheet.h"
#include "Unit1.h"
#include "Unit6.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTest>

using namespace platform;
using namespace testing;

namespace {

const QDate InMarch(2024, 3, 5);

} // namespace

class TestHistory : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TDataModule6> dm;
    int worker = 0, op = 0, product = 0;

    JournalEntries::Entry entry(int quantity, const QDate &date, int smena)
    {
        return {worker, product, op, 1.5, quantity, 0, date, smena, 0, 8};
    }
    int lastEntry() { return db->count("select max(id) from accounts_dep.smena"); }

private slots:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        worker = db->addWorker("Смирнова Ольга Ивановна");
        op = db->addOperation("Щит 18х600", "Шлифовка", 1.5, &product);
        dm = db->connectedDataModule("full");
    }
    void cleanup()
    {
        dm.reset();
        db.reset();
    }

    // Add, change, move to another day and shift, delete: one record each, with the values before and after,
    // the role and the workstation; and the timesheet rows the day sync wrote are recorded beside them.
    void anEntrysLifeIsRecorded()
    {
        QCOMPARE(JournalEntries::add(*dm, entry(10, InMarch, 1), InMarch), DaySync::Outcome::Done);
        const int id = lastEntry();
        QCOMPARE(JournalEntries::change(*dm, {id, entry(10, InMarch, 1)}, entry(12, InMarch, 1), InMarch),
                 DaySync::Outcome::Done);
        QCOMPARE(JournalEntries::change(*dm, {id, entry(12, InMarch, 1)}, entry(12, InMarch.addDays(1), 2), InMarch),
                 DaySync::Outcome::Done);
        QCOMPARE(JournalEntries::remove(*dm, id), DaySync::Outcome::Done);

        const QString where = QString("from accounts_dep.history where table_name = 'smena' and row_id = %1").arg(id);
        QCOMPARE(db->scalar("select string_agg(action || ':' || coalesce(old_values->>'kol_vo', '-') || '>' || "
                            "coalesce(new_values->>'kol_vo', '-') || ' ' || coalesce(new_values->>'data', '-') || "
                            "' ' || coalesce(new_values->>'smena', '-'), ', ' order by id) " + where)
                     .toString(),
                 QString("I:->10 2024-03-05 1, U:10>12 2024-03-05 1, U:12>12 2024-03-06 2, D:12>- - -"));
        QCOMPARE(db->scalar("select string_agg(distinct role || '@' || workstation, ',') " + where).toString(),
                 QString("full@") + QSysInfo::machineHostName());
        // Who, as the server knows it: the login of the code.
        QCOMPARE(db->scalar("select string_agg(distinct db_user, ',') " + where).toString(), QString("tabel_code_full"));
        // The timesheet followed: the rows of both shifts were written and recorded.
        QVERIFY(db->count("select count(*) from accounts_dep.history where table_name = 'h_tabel'") >= 4);
        // The administrator's plain SQL is recorded without an access role.
        const int other = db->addEntry(worker, op, 1, InMarch, 8);
        QVERIFY(db->scalar(QString("select role from accounts_dep.history where table_name = 'smena' and row_id = %1")
                               .arg(other))
                    .isNull());
    }

    // The rebuild writes only the journal rows that differ from the journal: one record per row it corrects
    // (here each row lacks two of its three days), none for the maintenance rows it keeps, and none at all
    // when it finds the month right.
    void theRebuildRecordsOneRecordPerRow()
    {
        const int second = db->addWorker("Козлов Андрей Петрович");
        for (int w : {worker, second})
            for (int smena : {1, 2})
                for (int day : {4, 5, 6})
                    db->addEntry(w, op, smena, QDate(2024, 3, day), 8);
        db->addMaintenance(worker, 7777, 1, InMarch, 4, 250);
        for (int w : {worker, second})
            for (int smena : {1, 2})
                DaySync::lockAndSync(*dm, DaySync::journalCell(w, smena, InMarch));
        DaySync::lockAndSync(*dm, DaySync::maintenanceCell(worker, 7777, InMarch));
        const int before = db->count("select max(id) from accounts_dep.history");

        timesheets::rebuildMonth(*dm, 3, 2024, [](int, int) {});

        const QString recorded = QString("from accounts_dep.history where id > %1").arg(before);
        QCOMPARE(db->scalar("select string_agg(table_name || ' ' || action || ' ' || n, ', ' order by table_name, "
                            "action) from (select table_name, action, count(*) as n " + recorded +
                            " group by table_name, action) c")
                     .toString(),
                 QString("h_tabel U 4"));
        QCOMPARE(db->count("select count(distinct txid) " + recorded), 1);
        QCOMPARE(db->count("select count(*) " + recorded + " and role = 'full'"), 4);

        const int afterFirst = db->count("select max(id) from accounts_dep.history");
        timesheets::rebuildMonth(*dm, 3, 2024, [](int, int) {});
        QCOMPARE(db->count("select max(id) from accounts_dep.history"), afterFirst);
    }

    // The program's role reads the history; it cannot write, change, delete or empty it other than through
    // the triggers, nor attach the history's writer to anything else.
    void theHistoryOnlyGrows_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("insert") << "insert into accounts_dep.history(table_name, row_id, action) values ('smena', 1, 'I')";
        QTest::newRow("update") << "update accounts_dep.history set role = 'full'";
        QTest::newRow("delete") << "delete from accounts_dep.history";
        QTest::newRow("truncate") << "truncate accounts_dep.history";
        QTest::newRow("disable its guard") << "alter table accounts_dep.history disable trigger history_append_only";
        QTest::newRow("borrow its writer")
            << "create trigger forged after insert on accounts_dep.person referencing new table as new_rows "
               "for each statement execute function accounts_dep.history_record()";
    }
    void theHistoryOnlyGrows()
    {
        QFETCH(QString, sql);
        db->addEntry(worker, op, 1, InMarch, 8);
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
        QCOMPARE(JournalEntries::add(*dm, entry(10, InMarch, 1), InMarch), DaySync::Outcome::Done);
        const int id = lastEntry();
        QCOMPARE(JournalEntries::change(*dm, {id, entry(10, InMarch, 1)}, entry(12, InMarch, 1), InMarch),
                 DaySync::Outcome::Done);
        QCOMPARE(JournalEntries::toggleAcceptance(*dm, id, "no"), DaySync::Outcome::Done);
        AppHarness app(*db);
        QStringList quantities, actions, roles;
        QList<bool> marked;
        app.dialogs->onModal<TEntryHistory>([&](TEntryHistory *h) {
            quantities = shown(h->DBGrid1, "kol_vo");
            actions = shown(h->DBGrid1, "action");
            roles = shown(h->DBGrid1, "role");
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
        QCOMPARE(quantities, QStringList({"12", "12", "10"}));
        QCOMPARE(actions, QStringList({"Изменение", "Изменение", "Добавление"}));
        QCOMPARE(roles, QStringList({"Полный доступ", "Полный доступ", "Полный доступ"}));
        // Newest: the acceptance mark changed; then the quantity; the first version marks nothing.
        QCOMPARE(marked, QList<bool>({false, true, false, true, false, false, false, false, false}));
    }

    // An entry written before the history was kept: its first recorded change also shows what it replaced.
    void anEntryFromBeforeTheHistoryShowsWhatItReplaced()
    {
        db->exec("alter table accounts_dep.smena disable trigger history_insert");
        const int id = db->addEntry(worker, op, 1, InMarch, 8, 10, 0, 1.5);
        db->exec("alter table accounts_dep.smena enable trigger history_insert");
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
        QCOMPARE(actions, QStringList({"Изменение", "Было"}));
        QVERIFY(marked);
    }

    // The changes of a period, filtered by table, role and workstation.
    void thePeriodScreenFilters()
    {
        const auto foreman = db->connectedDataModule("foreman");
        QCOMPARE(JournalEntries::add(*foreman, entry(10, InMarch, 1), InMarch), DaySync::Outcome::Done);
        db->exec("select set_config('tabel.workstation', 'склад-2', false)");
        db->exec("update accounts_dep.person set fio = 'Смирнова О. И.'");
        AppHarness app(*db);
        QMap<QString, int> rows;
        app.dialogs->onModal<TChangeHistory>([&](TChangeHistory *h) {
            h->DTPicker1->setDate(QDate::currentDate().addDays(-1));
            h->DTPicker2->setDate(QDate::currentDate().addDays(1));
            const auto show = [&](const QString &name, int table, int role, const QString &workstation) {
                h->ComboBox1->setCurrentIndex(table);
                h->ComboBox2->setCurrentIndex(role);
                h->ComboBox3->setCurrentIndex(h->ComboBox3->findText(workstation));
                click(h->Button1);
                rows[name] = h->DBGrid1->model()->rowCount();
            };
            show("all", 0, 0, "Все рабочие места");
            show("journal", h->ComboBox1->findData("smena"), 0, "Все рабочие места");
            show("foreman", 0, h->ComboBox2->findData("foreman"), "Все рабочие места");
            show("no role", 0, h->ComboBox2->findData("-"), "Все рабочие места");
            show("склад-2", 0, 0, "склад-2");
            QCOMPARE(shown(h->DBGrid1, "changes"),
                     QStringList({"fio: Смирнова Ольга Ивановна → Смирнова О. И."}));
            QCOMPARE(shown(h->DBGrid1, "table_name"), QStringList({"Рабочие"}));
        });
        app.login(testing::accessCode("full2"), [](TForm1 *j) { j->ChangeHistoryAction->trigger(); });
        QCOMPARE(app.dialogs->errors, QStringList());
        // Setting up: the worker, product, kind, operation and norm rows (plain SQL); the entry and its
        // timesheet row (the foreman); the worker's new name from "склад-2".
        QCOMPARE(rows["journal"], 1);
        QCOMPARE(rows["foreman"], 2);
        QCOMPARE(rows["склад-2"], 1);
        QCOMPARE(rows["all"], rows["foreman"] + rows["no role"]);
    }
};

QTEST_MAIN(TestHistory)
#include "test_history.moc"

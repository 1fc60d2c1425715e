// The journal keeping up with other workstations: live re-reads, shift totals, keys and the crew walk.
#include "AppHarness.h"
#include "AccessCodes.h"
#include "ChangeFeed.h"
#include "Clock.h"
#include "DbGrid.h"
#include "JournalEntries.h"
#include "Operations.h"
#include "ShiftTotals.h"
#include "Unit1.h"
#include "Unit11.h"
#include "Unit19.h"
#include "Unit27.h"
#include "Unit6.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlDriver>
#include <QStatusBar>
#include <QTest>

using namespace platform;
using namespace testing;

namespace {

const QDate Wednesday(2024, 3, 6);
const QDate Tuesday(2024, 3, 5);
const QDate Saturday(2024, 3, 9);

// Time enough for a notice of another session to arrive and its re-read to run.
constexpr int WithinASecond = 1000;

int shownRows(TForm1 *j)
{
    return j->DBGrid2->model()->rowCount();
}

JournalEntries::Entry entry(int worker, int oper, int izdel, const QDate &date, int smena, int quantity = 10,
                            int hours = 8)
{
    return {worker, izdel, oper, "1.5", quantity, 0, date, smena, 0, hours};
}

// The totals of a shift as the database sums them, without the journal's queries.
ShiftTotals summedInDatabase(const TestDatabase &db, const QDate &date, int smena)
{
    const QString where = QString(" from accounts_dep.smena where data = '%1' and smena = %2 and ok <> 'ta'")
                              .arg(date.toString(Qt::ISODate))
                              .arg(smena);
    ShiftTotals t;
    t.entries = db.count("select count(*)" + where);
    t.hours = db.scalar("select coalesce(sum(time), 0)" + where).toLongLong();
    t.quantity = db.scalar("select coalesce(sum(kol_vo), 0)" + where).toLongLong();
    t.rejects = db.scalar("select coalesce(sum(brak), 0)" + where).toLongLong();
    t.payCents = db.scalar("select coalesce(sum(round((kol_vo - brak) * cena::numeric, 2)) * 100, 0)::bigint" + where)
                     .toLongLong();
    t.unaccepted = db.count("select count(*)" + where + " and ok not in ('ok', 'да')");
    return t;
}

} // namespace

class TestLiveJournal : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    int ivanov = 0, petrov = 0, sidorov = 0, op = 0, product = 0, paint = 0;

private slots:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        ivanov = db->addWorker("Иванов Иван Иванович");
        petrov = db->addWorker("Петров Пётр Петрович");
        sidorov = db->addWorker("Сидоров Сидор Сидорович");
        op = db->addOperation("Вагонка 12х96", "Строжка", 1.5, &product);
        paint = db->addOperation("Вагонка 12х96", "Покраска КРАСКА", 2.25);
        Clock::set(QDateTime(Wednesday, QTime(10, 0)));
    }
    void cleanup()
    {
        Clock::set({});
        db.reset();
    }

    void noticesTellWhatChanged_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("wednesday");
        QTest::addColumn<bool>("march");
        QTest::newRow("entry of the date") << "smena 2024-03-06 2" << true << true;
        QTest::newRow("entry of another date") << "smena 2024-03-05 1" << false << true;
        QTest::newRow("entry of another month") << "smena 2024-04-06 1" << false << false;
        QTest::newRow("maintenance entry") << "fatigue 2024-03-06" << false << true;
        QTest::newRow("timesheet row of the month") << "h_tabel 2024 3" << false << true;
        QTest::newRow("timesheet row of another month") << "h_tabel 2024 4" << false << false;
        QTest::newRow("entry naming its worker") << "smena 2024-03-06 2 17" << true << true;
        QTest::newRow("timesheet row naming its worker") << "h_tabel 2024 3 1 17 0" << false << true;
        QTest::newRow("anything: listening resumed") << "" << true << true;
    }
    void noticesTellWhatChanged()
    {
        QFETCH(QString, payload);
        QFETCH(bool, wednesday);
        QFETCH(bool, march);
        const ChangeNotice n = ChangeNotice::parse(payload);
        QCOMPARE(n.concernsDate("smena", Wednesday), wednesday);
        QCOMPARE(n.concernsMonth(2024, 3), march);
    }

    // What each statement announces: every row's date, shift and worker once, both places of a moved row; a
    // statement of many rows without the workers; a statement that changed nothing, nothing.
    void eachStatementAnnouncesWhatItChanged()
    {
        const int entryId = db->addEntry(ivanov, op, 1, Tuesday, 8);
        auto writer = db->connectedDataModule();
        auto listener = db->connectedDataModule();
        QStringList payloads;
        connect(listener->ADO_DB.database().driver(), &QSqlDriver::notification, this,
                [&](const QString &, QSqlDriver::NotificationSource, const QVariant &payload) {
                    payloads << payload.toString();
                });
        // Notices arrive in the order their transactions committed: a mark sent last ends the statement's.
        auto announced = [&](const std::function<void()> &write) {
            payloads.clear();
            write();
            db->exec("select pg_notify('tabel_changes', 'end')");
            if (!QTest::qWaitFor([&] { return payloads.contains("end"); }, WithinASecond))
                return QStringList{"no mark"};
            payloads.removeAll("end");
            payloads.sort();
            return payloads;
        };
        const QString i = QString::number(ivanov), p = QString::number(petrov), s = QString::number(sidorov);

        // A save: the entry and its day cell, each once though the sync writes the row twice.
        QCOMPARE(announced([&] {
                     QCOMPARE(JournalEntries::add(*writer, entry(petrov, op, product, Wednesday, 2), Wednesday),
                              JournalEntries::Outcome::Done);
                 }),
                 (QStringList{"h_tabel 2024 3 2 " + p + " 0", "smena 2024-03-06 2 " + p}));
        QCOMPARE(announced([&] {
                     db->exec(QString("update accounts_dep.smena set data = '2024-04-01', smena = 3 where id = %1")
                                  .arg(entryId));
                 }),
                 (QStringList{"smena 2024-03-05 1 " + i, "smena 2024-04-01 3 " + i}));
        QCOMPARE(announced([&] { db->exec(QString("delete from accounts_dep.smena where id = %1").arg(entryId)); }),
                 QStringList{"smena 2024-04-01 3 " + i});
        QCOMPARE(announced([&] { db->addMaintenance(sidorov, 7777, 0, Wednesday, 2, 100); }),
                 QStringList{"fatigue 2024-03-06 " + s + " 7777"});
        QCOMPARE(announced([&] { db->exec("update accounts_dep.smena set time = 1 where false"); }), QStringList{});
        // An import of 150 workers' days: each date and shift once, the workers left out.
        QStringList days;
        for (int day = 1; day <= 31; ++day)
            days << QString("smena 2024-03-%1 1").arg(day, 2, 10, QChar('0'));
        days.sort();
        QCOMPARE(announced([&] {
                     db->exec(QString("insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, "
                                      "color, time, vvod, ok) select 1000 + n % 5, %1, %2, 1.5, n, 0, date '2024-03-01' + "
                                      "n % 31, 1, 0, 8, now(), 'no' from generate_series(0, 154) n")
                                  .arg(product)
                                  .arg(op));
                 }),
                 days);
        // An import writes a row a statement: its transaction names the workers of its first hundred payloads,
        // then the dates and shifts alone, so that watching workstations are not flooded.
        auto rowByRow = [&](int rows) {
            return announced([&] {
                db->exec(QString("do $$ begin for n in 0..%3 loop insert into accounts_dep.smena(w_id, i_id, o_id, cena, "
                                 "kol_vo, brak, data, smena, color, time, vvod, ok) values (1000 + n % 7, %1, %2, 1.5, n, "
                                 "0, date '2024-04-01' + n % 30, 1, 0, 8, now(), 'no'); end loop; end $$")
                             .arg(product)
                             .arg(op)
                             .arg(rows - 1));
            });
        };
        QStringList byRow = rowByRow(150);
        QCOMPARE(byRow.removeDuplicates(), 0);
        QVERIFY(!byRow.contains(""));
        QStringList named, dates;
        for (const QString &payload : byRow) {
            if (payload.count(' ') == 3)
                named << payload;
            dates << payload.section(' ', 1, 1);
        }
        QCOMPARE(named.size(), 100);
        dates.removeDuplicates();
        QCOMPARE(dates.size(), 30);
        // An import of years: past a thousand payloads, one notice of anything ends what the transaction says.
        byRow = rowByRow(1200);
        QVERIFY(byRow.contains(""));
        QVERIFY(byRow.size() <= 1001);
    }

    // A timesheet re-reads only the rows of the worker another workstation's save names; a worker new to the
    // month, and a rebuild, which names none, bring the whole month.
    void timesheetsReadAgainOnlyTheWorkersNamed()
    {
        auto writer = db->connectedDataModule();
        QList<int> crew;
        for (int n = 0; n < 12; ++n) {
            crew << db->addWorker(QString("Работник %1").arg(n, 2, 10, QChar('0')));
            QCOMPARE(JournalEntries::add(*writer, entry(crew.last(), op, product, Tuesday, 1), Wednesday),
                     JournalEntries::Outcome::Done);
        }
        auto rowOf = [](DbGrid *grid, const QString &name) {
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                if (grid->cellText(r, "fio") == name)
                    return r;
            return -1;
        };
        AppHarness app(*db);
        app.dialogs->onModal<TForm19>([&](TForm19 *t) {
            auto rowsRead = [] {
                qint64 rows = 0;
                for (int smena = 1; smena <= 3; ++smena)
                    rows += DataModule6->timesheetQuery(smena).rowsRead();
                return rows;
            };
            QCOMPARE(t->DBGrid1->model()->rowCount(), 12);
            const int row = rowOf(t->DBGrid1, "Работник 05");
            t->DBGrid1->dataset()->setRecNo(9);
            qint64 before = rowsRead();
            QCOMPARE(JournalEntries::add(*writer, entry(crew[5], op, product, Wednesday, 1, 10, 3), Wednesday),
                     JournalEntries::Outcome::Done);
            QTRY_COMPARE_WITH_TIMEOUT(t->DBGrid1->cellText(row, "summ"), QString("11"), WithinASecond);
            QCOMPARE(rowsRead() - before, 1);
            QCOMPARE(t->DBGrid1->dataset()->recNo(), 9);
            QCOMPARE(t->DBGrid1->model()->rowCount(), 12);

            // A worker's only entry of the month goes: so does the worker's row, and nothing is read.
            const int only = db->addEntry(sidorov, op, 2, Tuesday, 4);
            db->exec(QString("insert into accounts_dep.h_tabel(w_id, smena, month, year, d5, i_type) values (%1, 2, 3, 2024, 4, 0)")
                         .arg(sidorov));
            QTRY_COMPARE_WITH_TIMEOUT(t->DBGrid2->model()->rowCount(), 1, WithinASecond);
            QTest::qWait(ChangeWatch::LongestWaitMillis);
            before = rowsRead();
            db->exec(QString("delete from accounts_dep.smena where id = %1").arg(only));
            QTRY_COMPARE_WITH_TIMEOUT(t->DBGrid2->model()->rowCount(), 0, WithinASecond);
            QCOMPARE(rowsRead() - before, 0);

            // A worker new to the month of shift 1: the whole list.
            QCOMPARE(JournalEntries::add(*writer, entry(ivanov, op, product, Wednesday, 1), Wednesday),
                     JournalEntries::Outcome::Done);
            QTRY_COMPARE_WITH_TIMEOUT(t->DBGrid1->model()->rowCount(), 13, WithinASecond);
        });
        app.dialogs->onModal<TForm27>([&](TForm27 *t) {
            // The crew, Ivanov, and Sidorov's row without entries.
            QCOMPARE(t->DBGrid->model()->rowCount(), 14);
            const int row = rowOf(t->DBGrid, "Работник 03");
            qint64 before = t->TabelQuery->rowsRead();
            QCOMPARE(JournalEntries::add(*writer, entry(crew[3], op, product, Wednesday, 2, 10, 5), Wednesday),
                     JournalEntries::Outcome::Done);
            QTRY_COMPARE_WITH_TIMEOUT(t->DBGrid->cellText(row, "i_time"), QString("13"), WithinASecond);
            QCOMPARE(t->TabelQuery->rowsRead() - before, 1);
            // A maintenance entry is not in the piece work's list.
            db->addMaintenance(crew[3], 7777, 0, Wednesday, 2, 100);
            QTest::qWait(WithinASecond);
            QCOMPARE(t->TabelQuery->rowsRead() - before, 1);
        });
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            j->N13Click();
            j->N9->trigger();
        });
        QVERIFY(app.dialogs->errors.isEmpty());
        QVERIFY(app.dialogs->problems.isEmpty());
    }

    // Another workstation's save shows within a second, the current row and scroll stay; another date's
    // save causes no re-read.
    void anotherWorkstationsSaveShowsAtOnce()
    {
        for (int i = 0; i < 40; ++i)
            db->addEntry(i % 2 ? ivanov : petrov, op, 1, Wednesday, 1, i + 1);
        auto writer = db->connectedDataModule();
        AppHarness app(*db);
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            QCOMPARE(shownRows(j), 40);
            QSignalSpy rereads(j->JournalChanges, &ChangeWatch::due);
            DataModule6->Smena1.setRecNo(30);
            const QVariant current = DataModule6->Smena1.value("id");
            j->DBGrid2->verticalScrollBar()->setValue(12);

            QCOMPARE(JournalEntries::add(*writer, entry(sidorov, op, product, Wednesday, 1), Wednesday),
                     JournalEntries::Outcome::Done);
            QTRY_COMPARE_WITH_TIMEOUT(shownRows(j), 41, WithinASecond);
            QCOMPARE(DataModule6->Smena1.value("id"), current);
            QCOMPARE(j->DBGrid2->verticalScrollBar()->value(), 12);

            // An outside writer of another date, and of another table of the same date.
            db->addEntry(ivanov, op, 1, Tuesday, 8);
            db->addMaintenance(ivanov, 7777, 0, Wednesday, 2, 100);
            QTest::qWait(WithinASecond);
            QCOMPARE(rereads.count(), 1);
        });
        QVERIFY(app.dialogs->errors.isEmpty());
    }

    // Many commits in a row, and an import of many rows in one transaction: one re-read each burst.
    void aBurstCausesOneReread()
    {
        AppHarness app(*db);
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            QSignalSpy rereads(j->JournalChanges, &ChangeWatch::due);
            for (int i = 0; i < 30; ++i)
                db->addEntry(i % 2 ? ivanov : petrov, op, 1 + i % 4, Wednesday, 1, i + 1);
            QTRY_COMPARE_WITH_TIMEOUT(shownRows(j), 8, WithinASecond);
            QTest::qWait(2 * ChangeWatch::LongestWaitMillis);
            QCOMPARE(rereads.count(), 1);

            // An import: hundreds of rows of several dates in one statement.
            db->exec(QString("insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, "
                             "time, vvod, ok) select %1, %2, %3, 1.5, n, 0, date '2024-03-06' - n % 10, 1, 0, 8, now(), "
                             "'no' from generate_series(0, 199) n")
                         .arg(sidorov)
                         .arg(product)
                         .arg(op));
            QTRY_COMPARE_WITH_TIMEOUT(shownRows(j), 28, WithinASecond);
            QTest::qWait(2 * ChangeWatch::LongestWaitMillis);
            QCOMPARE(rereads.count(), 2);
        });
        QVERIFY(app.dialogs->errors.isEmpty());
    }

    // The timesheet by shifts of the month shows another workstation's entry as the day sync records it.
    void timesheetOfTheMonthKeepsUp()
    {
        auto writer = db->connectedDataModule();
        AppHarness app(*db);
        app.dialogs->onModal<TForm19>([&](TForm19 *t) {
            QCOMPARE(t->DBGrid1->model()->rowCount(), 0);
            QCOMPARE(JournalEntries::add(*writer, entry(petrov, op, product, Tuesday, 1), Wednesday),
                     JournalEntries::Outcome::Done);
            QTRY_COMPARE_WITH_TIMEOUT(t->DBGrid1->model()->rowCount(), 1, WithinASecond);
        });
        app.login(testing::accessCode("full2"), [&](TForm1 *j) { j->N13Click(); });
        QVERIFY(app.dialogs->errors.isEmpty());
        QVERIFY(app.dialogs->problems.isEmpty());
    }

    // An open editor is never changed under the user; the journal catches up when it is active again.
    void anOpenEditorIsLeftAlone()
    {
        db->addEntry(ivanov, op, 1, Wednesday, 8, 5);
        AppHarness app(*db);
        app.dialogs->onModal<TForm11>([&](TForm11 *e) {
            const QString worker = e->Edit1->text();
            db->addEntry(petrov, op, 1, Wednesday, 8, 7);
            QTest::qWait(WithinASecond);
            QCOMPARE(e->Edit1->text(), worker);
            QCOMPARE(e->Edit3->text(), QString("5"));
            QCOMPARE(shownRows(Form1), 1);
        });
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            QTest::keyClick(j->DBGrid2, Qt::Key_F2);
            QCOMPARE(shownRows(j), 2);
        });
        QCOMPARE(app.dialogs->modalsShown, (QStringList{"TForm1", "TForm11"}));
    }

    // The server ends the session: the next action reopens the connection, and the journal listens again
    // (and re-reads, since whatever was written meanwhile was never announced).
    void listeningResumesAfterAReconnect()
    {
        AppHarness app(*db);
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            Dataset pid(DataModule6->ADO_DB, "select pg_backend_pid() as pid");
            pid.open();
            db->exec(QString("select pg_terminate_backend(%1)").arg(pid.value("pid").toInt()));
            QTRY_VERIFY_WITH_TIMEOUT(DataModule6->ADO_DB.isLost(), WithinASecond);
            db->addEntry(ivanov, op, 1, Wednesday, 8);
            QTest::keyClick(j->DBGrid2, Qt::Key_F5);
            QCOMPARE(shownRows(j), 1);
            db->addEntry(petrov, op, 1, Wednesday, 8);
            QTRY_COMPARE_WITH_TIMEOUT(shownRows(j), 2, WithinASecond);
        });
        QVERIFY(app.dialogs->errors.isEmpty());
    }

    // The totals under the grid match the database's own sums after every kind of change, live ones too.
    void totalsFollowEveryChange()
    {
        const int a = db->addEntry(ivanov, op, 1, Wednesday, 8, 27, 2, 0.3333, "no");
        db->addEntry(petrov, op, 1, Wednesday, 7, 10, 0, 1.5, "ok");
        db->addEntry(petrov, paint, 1, Wednesday, 1, 3, 1, 2.25, "да");
        db->addEntry(petrov, op, 1, Wednesday, 8, 99, 0, 1.5, "ta");
        db->addEntry(ivanov, op, 2, Wednesday, 8, 50, 0, 1.5, "no");
        auto writer = db->connectedDataModule();
        AppHarness app(*db);
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            auto matches = [&](int smena) { return j->TotalsLabel->text() == summedInDatabase(*db, Wednesday, smena).text(); };
            QVERIFY(matches(1));
            QCOMPARE(j->TotalsLabel->text(), QString("Записей: 3    Часы: 16    Кол-во: 40    Брак: 3    Итого: "
                                                     "%1 р.    Не принято: 1")
                                                 .arg(QLocale().toString(8.33 + 15 + 4.5, 'f', 2)));

            const JournalEntries::Stored stored{a, {ivanov, product, op, 0.3333, 27, 2, Wednesday, 1, 0, 8}};
            QCOMPARE(JournalEntries::change(*writer, stored, entry(ivanov, op, product, Wednesday, 1, 30, 6), Wednesday),
                     JournalEntries::Outcome::Done);
            QTRY_VERIFY_WITH_TIMEOUT(matches(1), WithinASecond);
            QCOMPARE(JournalEntries::toggleAcceptance(*writer, a, "no"), JournalEntries::Outcome::Done);
            QTRY_VERIFY_WITH_TIMEOUT(matches(1), WithinASecond);
            QVERIFY(j->TotalsLabel->text().endsWith("Не принято: 0"));

            // The journal's own deletion and a change of shift.
            DataModule6->Smena1.locate("id", a);
            app.dialogs->answer(MsgAnswer::Yes);
            QTest::keyClick(j->DBGrid2, Qt::Key_Delete);
            QVERIFY(matches(1));
            click(j->RadioButton2);
            QVERIFY(matches(2));
        });
        QVERIFY(app.dialogs->errors.isEmpty());
    }

    // Each key does what its button does, for the roles that have the button; for the others it tells on the
    // status line why nothing happened, and the grid's tip names only the keys the role has.
    void keysFollowTheRoles_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("effect");
        const QList<QPair<QString, QString>> roles = {{"full", testing::accessCode("full2")}, {"foreman", testing::accessCode("foreman")}, {"warehouse", testing::accessCode("warehouse")}};
        const QMap<QString, QStringList> effects = {
            // key: full, foreman, warehouse
            {"Insert", {"new entry", "new entry", "nothing"}},
            {"Return", {"change", "nothing", "nothing"}},
            {"F2", {"change", "nothing", "nothing"}},
            {"Delete", {"deleted", "nothing", "nothing"}},
            {"Space", {"accepted", "nothing", "accepted"}},
            {"F5", {"re-read", "re-read", "re-read"}},
        };
        const QMap<QString, int> keys = {{"Insert", Qt::Key_Insert}, {"Return", Qt::Key_Return}, {"F2", Qt::Key_F2},
                                         {"Delete", Qt::Key_Delete}, {"Space", Qt::Key_Space},   {"F5", Qt::Key_F5}};
        for (auto k = effects.begin(); k != effects.end(); ++k)
            for (int r = 0; r < roles.size(); ++r)
                QTest::addRow("%s %s", qPrintable(roles[r].first), qPrintable(k.key()))
                    << roles[r].second << keys[k.key()] << k.value()[r];
    }
    void keysFollowTheRoles()
    {
        QFETCH(QString, code);
        QFETCH(int, key);
        QFETCH(QString, effect);
        const int id = db->addEntry(ivanov, op, 1, Wednesday, 8);
        AppHarness app(*db);
        QString seen = "nothing", note, tip;
        app.dialogs->onModal<TForm11>([&](TForm11 *e) { seen = e->Tag == 1 ? "new entry" : "change"; });
        app.dialogs->answer(MsgAnswer::Yes);
        app.login(code, [&](TForm1 *j) {
            // An outside write that only a re-read shows; the key runs before any notice is taken.
            db->addEntry(petrov, op, 1, Wednesday, 8);
            QTest::keyClick(j->DBGrid2, Qt::Key(key));
            if (seen == "nothing" && shownRows(j) == 2 && key == Qt::Key_F5)
                seen = "re-read";
            note = j->StatusBar1->currentMessage();
            tip = j->DBGrid2->toolTip();
        });
        const QMap<int, QPair<QString, QString>> refusals = {
            {Qt::Key_Insert, {"Добавлять записи", "Insert"}}, {Qt::Key_Return, {"Изменять записи", "Enter"}},
            {Qt::Key_F2, {"Изменять записи", "F2"}},          {Qt::Key_Delete, {"Удалять записи", "Delete"}},
            {Qt::Key_Space, {"Отмечать приёмку", "Пробел"}}};
        const auto [action, name] = refusals.value(key, {QString(), "F5"});
        QCOMPARE(note, effect == "nothing" ? action + " вашей роли не разрешено (" + name + ")." : QString());
        QVERIFY2(tip.contains(name) == (effect != "nothing"), qPrintable(tip));
        if (db->count(QString("select count(*) from accounts_dep.smena where id = %1").arg(id)) == 0)
            seen = "deleted";
        else if (db->scalar(QString("select ok from accounts_dep.smena where id = %1").arg(id)).toString() == "ok")
            seen = "accepted";
        QCOMPARE(seen, effect);
        QVERIFY(app.dialogs->errors.isEmpty());
    }

    void tabLeavesTheGridAndKeysAreTold()
    {
        db->addEntry(ivanov, op, 1, Wednesday, 8);
        AppHarness app(*db);
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            j->activateWindow();
            j->DBGrid2->setFocus();
            QTest::keyClick(j->DBGrid2, Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != j->DBGrid2);
            j->DBGrid2->setFocus();
            QTest::keyClick(j->DBGrid2, Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY(QApplication::focusWidget() != j->DBGrid2);
            for (QPushButton *b : {j->Button1, j->Button2, j->Button3, j->Button8})
                QVERIFY2(b->toolTip().contains('('), qPrintable(b->text()));
            QVERIFY(j->DBGrid2->toolTip().contains("Пробел"));
        });
    }

    // The previous working day's crew of the shift, entry by entry: saved ones are written at the date's
    // price, a skipped one is not, and a second Esc ends the walk.
    void crewWalkWritesWhatWasConfirmed()
    {
        // Saturday, shift 3: the weekend and shift factors apply. The crew worked on Wednesday (Thursday and
        // Friday have no entries of shift 3).
        Clock::set(QDateTime(Saturday, QTime(10, 0)));
        db->addEntry(ivanov, op, 3, Wednesday, 8, 40, 1, 1.0, "ok");
        db->addEntry(petrov, paint, 3, Wednesday, 6, 12, 0, 1.0, "no");
        db->addEntry(sidorov, op, 3, Wednesday, 4, 9, 0, 1.0, "no");
        db->addEntry(sidorov, paint, 1, Saturday.addDays(-1), 5);
        db->exec(QString("update accounts_dep.smena set color = 17 where o_id = %1").arg(paint));
        AppHarness app(*db);
        QStringList prefilled;
        auto save = [&](const QString &quantity) {
            return [&, quantity](TForm11 *e) {
                prefilled << e->windowTitle() + "|" + e->Edit1->text() + "|" + e->Edit5->text() + "|" +
                                 e->Edit6->text() + "|" + e->Edit3->text() + e->Edit4->text() + "|" + e->Edit7->text();
                QVERIFY(e->Edit3->hasFocus() || !e->isActiveWindow());
                // No rejects until typed: the quantity is all the user has to give.
                typeText(e->Edit3, quantity);
                click(e->Button1);
            };
        };
        auto skip = [&](TForm11 *e) {
            prefilled << e->Edit1->text() + "|" + e->Edit5->text() + "|" + e->Edit6->text() + "|" + e->Edit7->text();
            e->reject();
        };
        app.dialogs->onModal<TForm11>(save("41"));
        app.dialogs->onModal<TForm11>(skip);
        app.dialogs->answer(MsgAnswer::Yes);
        app.dialogs->onModal<TForm11>(save("10"));
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            click(j->RadioButton3);
            QVERIFY(j->CBox1->isChecked());
            j->RepeatCrew->trigger();
            QCOMPARE(j->DateT->date(), Saturday);
            QCOMPARE(shownRows(j), 2);

            // Again: the first is a duplicate now (refused, the editor stays; the user leaves it), then Esc
            // twice ends the walk.
            app.dialogs->onModal<TForm11>(save("41"));
            app.dialogs->answer(MsgAnswer::Yes);
            app.dialogs->onModal<TForm11>(skip);
            app.dialogs->answer(MsgAnswer::No);
            j->RepeatCrew->trigger();
        });
        const QString price = QLocale().toString(entryPrice(1.5, true, 3));
        const QString paintPrice = QLocale().toString(entryPrice(2.25, true, 3));
        QCOMPARE(prefilled.mid(0, 3),
                 (QStringList{"Повтор бригады за 06.03.2024: 1 из 3|Иванов Иван Иванович||8|0|" + price,
                              "Петров Пётр Петрович|17|6|" + paintPrice,
                              "Повтор бригады за 06.03.2024: 3 из 3|Сидоров Сидор Сидорович||4|0|" + price}));
        QCOMPARE(db->count("select count(*) from accounts_dep.smena where data = '2024-03-09' and smena = 3"), 2);
        QCOMPARE(db->count(QString("select count(*) from accounts_dep.smena where data = '2024-03-09' and smena = 3 "
                                   "and w_id = %1 and kol_vo = 41 and time = 8 and ok = 'no' and cena = %2")
                               .arg(ivanov)
                               .arg(entryPrice(1.5, true, 3))),
                 1);
        QCOMPARE(db->count(QString("select count(*) from accounts_dep.smena where data = '2024-03-09' and w_id = %1 "
                                   "and kol_vo = 10 and time = 4")
                               .arg(sidorov)),
                 1);
        QCOMPARE(app.dialogs->modalsShown.count("TForm11"), 5);
        QVERIFY(app.dialogs->messages.size() >= 3);
    }

    // The walk onto a day the user chose (not today): behind each editor the journal shows that day, with the
    // entries confirmed so far.
    void crewWalkShowsTheChosenDayBehindTheEditor()
    {
        db->addEntry(ivanov, op, 1, Tuesday, 8);
        db->addEntry(petrov, op, 1, Tuesday, 6);
        AppHarness app(*db);
        QStringList behind;
        for (const QString quantity : {"5", "7"})
            app.dialogs->onModal<TForm11>([&, quantity](TForm11 *e) {
                behind << Form1->DateT->date().toString("dd.MM") + ": " + shown(Form1->DBGrid2, "kol_vo").join(",");
                typeText(e->Edit3, quantity);
                click(e->Button1);
            });
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            j->DateT->setDate(Saturday);
            j->DateTChange();
            j->RepeatCrew->trigger();
            QCOMPARE(j->DateT->date(), Saturday);
        });
        QCOMPARE(behind, (QStringList{"09.03: ", "09.03: 5"}));
        QCOMPARE(db->count("select count(*) from accounts_dep.smena where data = '2024-03-09'"), 2);
    }
};

QTEST_MAIN(TestLiveJournal)
#include "test_live_journal.moc"

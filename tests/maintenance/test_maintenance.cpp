// The maintenance works list and its editor through the journal: entries with their timesheet days,
// refusals, changes that move an entry, deletion and the rollbacks when the timesheet refuses.
#include "DaySync.h"
#include "MaintenanceTesting.h"

#include "DbLookupCombo.h"
#include "ScopedLocale.h"

using namespace platform;
using namespace maintenance_testing;
using namespace testing;

namespace {

const QDate March12(2024, 3, 12);
const QString Incomplete = "Все поля должны быть заполнены!";
const QString NoHours = "Нужно завести количество!";
const QString TooManyHours = "Значение поля «Часы» не может быть больше 24.";

} // namespace

class TestMaintenance : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    int w1 = 0, w2 = 0;

    int addMaintenance(int worker, int kind, int group, const QDate &date, int hours)
    {
        return db->addMaintenance(worker, kind, group, date, hours, 250);
    }
    // A maintenance timesheet row of March 2024 with the given days filled.
    void addTimesheetRow(int worker, int kind, const QString &days, const QString &hours)
    {
        db->exec(QString("insert into accounts_dep.h_tabel(w_id, i_type, month, year, %1) values (%2, %3, 3, 2024, %4)")
                     .arg(days)
                     .arg(worker)
                     .arg(kind)
                     .arg(hours));
    }
    QVariant entryColumn(int id, const QString &column)
    {
        return db->scalar(QString("select %1 from accounts_dep.fatigue where id=%2").arg(column).arg(id));
    }

private slots:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        db->exec("insert into cmn_classifier.item(id, id_classifier, id_level, s_caption) values "
                 "(500, 1, 1, 'Продукция'), (501, 1, 2, 'Вагонка'), (502, 1, 2, 'Погонаж')");
        w1 = db->addWorker("Андреев Андрей");
        w2 = db->addWorker("Борисов Борис");
    }
    void cleanup() { db.reset(); }

    void newEntriesOfBothKindsAndTheirTimesheetRows()
    {
        addMaintenance(w2, 7777, 501, March12.addDays(-1), 6);
        AppHarness app(*db);
        inList(app, March12, [&](TForm25 *list) {
            QCOMPARE(list->windowTitle(), QString("Хоз. работы (25)"));
            QCOMPARE(list->DTPcker1->date(), March12);
            QCOMPARE(list->fatigue.recordCount(), 0);

            queueWorkerPick(app, w1, WorkerPicker::ForMaintenance);
            queueGroupPick(app, 501);
            inEditor(app, list->Button5, [&](TForm24 *e) {
                QCOMPARE(e->windowTitle(), QString("Хоз. работы/среднесдельная (24)"));
                QCOMPARE(e->Tag, 0);
                QCOMPARE(e->Edit6->text(), QString("0"));
                QCOMPARE(e->cb_type_work->currentText(), QString("Хоз. работы"));
                QCOMPARE(e->DBEdit1->text(), QString("250"));
                click(e->Button3);
                QCOMPARE(e->Edit1->text(), QString("Андреев Андрей"));
                QCOMPARE(e->WorkerId, w1);
                click(e->Button4);
                QCOMPARE(e->Edit2->text(), QString("Вагонка"));
                QCOMPARE(e->NomId, qint64(501));
                setBox(e->Edit6, "3");
                QCOMPARE(e->DBEdit2->text(), QString("750"));
                click(e->Button1);
                QVERIFY(!e->isVisible());
            });
            QCOMPARE(shown(list->DBGrid1, "fio"), QStringList{"Андреев Андрей"});
            QCOMPARE(shown(list->DBGrid1, "s_caption"), QStringList{"Вагонка"});
            QCOMPARE(shown(list->DBGrid1, "vid"), QStringList{"Хоз. работы"});
            QCOMPARE(shown(list->DBGrid1, "price"), QStringList{"250"});
            QCOMPARE(shown(list->DBGrid1, "cnt"), QStringList{"3"});
            QCOMPARE(shown(list->DBGrid1, "summ"), QStringList{"750"});

            // The same worker's work at the average rate on that day: a row of its own kind.
            queueWorkerPick(app, w1, WorkerPicker::ForMaintenance);
            queueGroupPick(app, 502);
            inEditor(app, list->Button5, [&](TForm24 *e) {
                QVERIFY(e->Edit1->text().isEmpty() && e->Edit2->text().isEmpty());
                QCOMPARE(e->WorkerId, 0);
                QCOMPARE(e->NomId, qint64(0));
                e->cb_type_work->setCurrentIndex(e->cb_type_work->findText("Ср. сдельная"));
                QCOMPARE(e->DBEdit1->text(), QString("0"));
                click(e->Button3);
                click(e->Button4);
                setBox(e->Edit6, "2");
                click(e->Button1);
            });
            QCOMPARE(list->fatigue.recordCount(), 2);

            // Another date lists that date's entries only.
            list->DTPcker1->setDate(March12.addDays(-1));
            QCOMPARE(shown(list->DBGrid1, "fio"), QStringList{"Борисов Борис"});
        });
        QVERIFY2(app.dialogs->problems.isEmpty(), qPrintable(app.dialogs->problems.join("; ")));
        QVERIFY2(app.dialogs->errors.isEmpty(), qPrintable(app.dialogs->errors.join("; ")));
        QVERIFY(app.dialogs->messages.isEmpty());

        QCOMPARE(db->scalar("select concat_ws(' ', id_nom, id_o, id_p - " + QString::number(w1) +
                            ", d_date, i_mnth, i_year, i_smena, cnt, price) from accounts_dep.fatigue where id_o=7777 "
                            "and d_date='2024-03-12'")
                     .toString(),
                 QString("501 7777 0 2024-03-12 3 2024 1 3 250.0000"));
        QCOMPARE(db->scalar("select concat_ws(' ', id_nom, cnt, price) from accounts_dep.fatigue where id_o=7778").toString(),
                 QString("502 2 0.0000"));
        QCOMPARE(db->dayCell(w1, "i_type", 7777, March12).toInt(), 3);
        QCOMPARE(db->dayCell(w1, "i_type", 7778, March12).toInt(), 2);
        QCOMPARE(db->count("select count(*) from accounts_dep.h_tabel where smena is null and d11 is null"), 2);
        QCOMPARE(db->count("select count(*) from accounts_dep.h_tabel"), 2);
    }

    // By the keyboard alone: the worker's "..." first, then the group's, then the hours, which replace the "0"
    // the box holds.
    void hoursTypedAfterThePicksReplaceTheZero()
    {
        AppHarness app(*db);
        inList(app, March12, [&](TForm25 *list) {
            queueWorkerPick(app, w1, WorkerPicker::ForMaintenance);
            queueGroupPick(app, 501);
            inEditor(app, list->Button5, [&](TForm24 *e) {
                QCOMPARE(focusOnReturn(e), e->Button3);
                QTest::keyClick(e->Button3, Qt::Key_Space);
                QCOMPARE(focusOnReturn(e), e->Button4);
                QTest::keyClick(e->Button4, Qt::Key_Space);
                QCOMPARE(focusOnReturn(e), e->Edit6);
                QTest::keyClicks(e->Edit6, "3");
                QCOMPARE(e->Edit6->text(), QString("3"));
                QTest::keyClick(e->Edit6, Qt::Key_Return);
            });
            QCOMPARE(shown(list->DBGrid1, "cnt"), QStringList{"3"});
        });
        QVERIFY2(app.dialogs->problems.isEmpty(), qPrintable(app.dialogs->problems.join("; ")));
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<bool>("pickWorker");
        QTest::addColumn<bool>("pickGroup");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("message");
        QTest::newRow("no group") << true << false << "3" << Incomplete;
        QTest::newRow("no worker") << false << true << "3" << Incomplete;
        QTest::newRow("no hours") << true << true << "0" << NoHours;
        QTest::newRow("empty hours") << true << true << "" << NoHours;
        QTest::newRow("more than a day") << true << true << "25" << TooManyHours;
        QTest::newRow("beyond the column") << true << true << "99999999999" << TooManyHours;
    }
    void refusalsWriteNothing()
    {
        QFETCH(bool, pickWorker);
        QFETCH(bool, pickGroup);
        QFETCH(QString, hours);
        QFETCH(QString, message);
        AppHarness app(*db);
        inList(app, March12, [&](TForm25 *list) {
            if (pickWorker)
                queueWorkerPick(app, w1, WorkerPicker::ForMaintenance);
            if (pickGroup)
                queueGroupPick(app, 501);
            inEditor(app, list->Button5, [&](TForm24 *e) {
                if (pickWorker)
                    click(e->Button3);
                if (pickGroup)
                    click(e->Button4);
                setBox(e->Edit6, hours);
                click(e->Button1);
                QVERIFY(e->isVisible());
                QCOMPARE(e->Edit6->text(), hours);
            });
        });
        QCOMPARE(app.dialogs->messages.size(), 1);
        QCOMPARE(app.dialogs->messages[0].text, message);
        QCOMPARE(app.dialogs->messages[0].title, QString("Ошибка"));
        QVERIFY(app.dialogs->messages[0].icon == MsgIcon::Error);
        QCOMPARE(db->count("select count(*) from accounts_dep.fatigue"), 0);
        QCOMPARE(db->count("select count(*) from accounts_dep.h_tabel"), 0);
    }

    // A change rewrites hours and rate (the norm's current one, whatever the separator), keeps the date and
    // shift, and sets the day to the new total; "Добавить" afterwards adds a new entry again.
    void changeRewritesHoursAndRateAndKeepsTheDate()
    {
        const ScopedLocale russian(RussianLocale);
        const int a = addMaintenance(w1, 7777, 501, March12, 3);
        addMaintenance(w1, 7777, 502, March12, 2);
        addTimesheetRow(w1, 7777, "d11, d12", "4, 5");
        db->exec("update accounts_dep.norm set price=150.5 where o_id in "
                 "(select id from accounts_dep.oper where vid=7777 and i_id>=7777)");
        AppHarness app(*db);
        inList(app, March12, [&](TForm25 *list) {
            QVERIFY(list->fatigue.locate("id", a));
            inEditor(app, list->Button6, [&](TForm24 *e) {
                QCOMPARE(e->Tag, 1);
                QCOMPARE(e->Edit1->text(), QString("Андреев Андрей"));
                QCOMPARE(e->Edit2->text(), QString("Вагонка"));
                QCOMPARE(e->Edit6->text(), QString("3"));
                QCOMPARE(e->WorkerId, w1);
                QCOMPARE(e->NomId, qint64(501));
                QCOMPARE(e->cb_type_work->currentText(), QString("Хоз. работы"));
                QCOMPARE(e->DBEdit1->text(), QString("150,5"));
                setBox(e->Edit6, "5");
                QCOMPARE(e->DBEdit2->text(), QString("752,5"));
                click(e->Button1);
                QVERIFY(!e->isVisible());
            });
            queueWorkerPick(app, w2, WorkerPicker::ForMaintenance);
            queueGroupPick(app, 501);
            inEditor(app, list->Button5, [&](TForm24 *e) {
                QCOMPARE(e->Tag, 0);
                click(e->Button3);
                click(e->Button4);
                setBox(e->Edit6, "1");
                click(e->Button1);
            });
        });
        QVERIFY(app.dialogs->messages.isEmpty() && app.dialogs->errors.isEmpty());
        QCOMPARE(entryColumn(a, "concat_ws(' ', cnt, price, d_date, i_mnth, i_year, i_smena)").toString(),
                 QString("5 150.5000 2024-03-12 3 2024 1"));
        QCOMPARE(db->dayCell(w1, "i_type", 7777, March12).toInt(), 7);
        QCOMPARE(db->dayCell(w1, "i_type", 7777, March12.addDays(-1)).toInt(), 4);
        QCOMPARE(db->count("select count(*) from accounts_dep.fatigue"), 3);
        QCOMPARE(db->dayCell(w2, "i_type", 7777, March12).toInt(), 1);
    }

    void changeThatMovesTheEntryResyncsTheCellItLeft()
    {
        const int a = addMaintenance(w1, 7777, 501, March12, 4);
        addTimesheetRow(w1, 7777, "d12", "4");
        AppHarness app(*db);
        inList(app, March12, [&](TForm25 *list) {
            queueWorkerPick(app, w2, WorkerPicker::ForMaintenance);
            inEditor(app, list->Button6, [&](TForm24 *e) {
                click(e->Button3);
                e->cb_type_work->setCurrentIndex(e->cb_type_work->findText("Ср. сдельная"));
                click(e->Button1);
            });
            QCOMPARE(shown(list->DBGrid1, "fio"), QStringList{"Борисов Борис"});
            QCOMPARE(shown(list->DBGrid1, "vid"), QStringList{"Ср. сдельная"});
        });
        QCOMPARE(entryColumn(a, "concat_ws(' ', id_p, id_o, cnt, price)").toString(),
                 QString("%1 7778 4 0.0000").arg(w2));
        QCOMPARE(db->dayCell(w1, "i_type", 7777, March12).toInt(), 0);
        QCOMPARE(db->dayCell(w2, "i_type", 7778, March12).toInt(), 4);
    }

    // Another workstation deleted the entry while it was open here: nothing is written, the user is told.
    void changeOfAnEntryDeletedElsewhereIsRefused()
    {
        addMaintenance(w1, 7777, 501, March12, 4);
        AppHarness app(*db);
        inList(app, March12, [&](TForm25 *list) {
            inEditor(app, list->Button6, [&](TForm24 *e) {
                db->exec("delete from accounts_dep.fatigue");
                setBox(e->Edit6, "6");
                click(e->Button1);
                QVERIFY(e->isVisible());
            });
        });
        QCOMPARE(app.dialogs->messages.size(), 1);
        QCOMPARE(app.dialogs->messages[0].text, DaySync::refusalText(DaySync::Outcome::Deleted));
        QCOMPARE(db->count("select count(*) from accounts_dep.h_tabel"), 0);
    }

    void deletionSetsTheDayToWhatRemains()
    {
        const int a = addMaintenance(w1, 7777, 501, March12, 3);
        const int b = addMaintenance(w1, 7777, 502, March12, 2);
        addMaintenance(w2, 7777, 501, March12, 4);
        addTimesheetRow(w1, 7777, "d11, d12", "4, 5");
        AppHarness app(*db);
        for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes})
            app.dialogs->answer(answer);
        inList(app, March12, [&](TForm25 *list) {
            QVERIFY(list->fatigue.locate("id", a));
            click(list->Button7);
            QCOMPARE(list->fatigue.recordCount(), 3);
            click(list->Button7);
            QCOMPARE(db->dayCell(w1, "i_type", 7777, March12).toInt(), 2);
            QVERIFY(list->fatigue.locate("id", b));
            QTest::keyClick(list->DBGrid1, Qt::Key_Delete); // as the button
            QCOMPARE(db->dayCell(w1, "i_type", 7777, March12).toInt(), 0);
            // The worker without a timesheet row of the month keeps having none.
            QCOMPARE(shown(list->DBGrid1, "fio"), QStringList{"Борисов Борис"});
            click(list->Button7);
            QCOMPARE(list->fatigue.recordCount(), 0);
            // On an empty list neither deleting nor changing does anything.
            click(list->Button7);
            click(list->Button6);
        });
        QVERIFY(!app.dialogs->modalsShown.contains("TForm24"));
        QCOMPARE(app.dialogs->messages.size(), 4);
        for (const auto &m : app.dialogs->messages) {
            QCOMPARE(m.text, QString("Удалить позицию из списка?"));
            QCOMPARE(m.title, QString("Удаление"));
            QVERIFY(m.icon == MsgIcon::Question && m.buttons == MsgButtons::YesNo);
        }
        QCOMPARE(db->count("select count(*) from accounts_dep.fatigue"), 0);
        QCOMPARE(db->dayCell(w1, "i_type", 7777, March12.addDays(-1)).toInt(), 4);
        QCOMPARE(db->count("select count(*) from accounts_dep.h_tabel"), 1);
    }

    // When the timesheet refuses the write, the entry's write or deletion is undone as well.
    void timesheetRefusalUndoesTheEntry_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("add") << "add";
        QTest::newRow("change") << "change";
        QTest::newRow("delete") << "delete";
    }
    void timesheetRefusalUndoesTheEntry()
    {
        QFETCH(QString, action);
        const int a = addMaintenance(w1, 7777, 501, March12, 3);
        addTimesheetRow(w1, 7777, "d12", "3");
        db->refuseWrites("accounts_dep.h_tabel", "timesheet is locked");
        AppHarness app(*db);
        app.dialogs->answer(MsgAnswer::Yes);
        inList(app, March12, [&](TForm25 *list) {
            if (action == "delete") {
                click(list->Button7);
                QCOMPARE(list->fatigue.recordCount(), 1);
                return;
            }
            if (action == "add") {
                queueWorkerPick(app, w1, WorkerPicker::ForMaintenance);
                queueGroupPick(app, 502);
            }
            inEditor(app, action == "add" ? list->Button5 : list->Button6, [&](TForm24 *e) {
                if (action == "add") {
                    click(e->Button3);
                    click(e->Button4);
                }
                setBox(e->Edit6, "6");
                click(e->Button1);
                QVERIFY(e->isVisible());
                QCOMPARE(e->Edit6->text(), QString("6"));
            });
            if (action == "change")
                QCOMPARE(shown(list->DBGrid1, "cnt"), QStringList{"3"});
        });
        QCOMPARE(app.dialogs->errors.size(), 1);
        QVERIFY(app.dialogs->errors[0].contains("timesheet is locked"));
        QCOMPARE(db->count("select count(*) from accounts_dep.fatigue"), 1);
        QCOMPARE(entryColumn(a, "cnt").toInt(), 3);
        QCOMPARE(db->dayCell(w1, "i_type", 7777, March12).toInt(), 3);
    }
};

QTEST_MAIN(TestMaintenance)
#include "test_maintenance.moc"

// The operation editor from the operations list: pickers, the result kind, duplicates, the first norm row.
#include "RefbookTesting.h"
#include "Unit10.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit6.h"
#include "Unit8.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace platform;
using namespace refbooks_testing;
using namespace testing;

class TestOperationEditor : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Set by init: product through addOperation's out parameter, existing as the operation it
    // returns, kind as the id of the new kind 'Покраска'.
    int product = 0, existing = 0, kind = 0;

    // The editor's pickers answer with the product and the kind given.
    void queuePicks(ScreenHarness &app, int productId, int kindId)
    {
        // Handlers for the product list and the kind list: each places its dataset on the given id
        // and clicks Button2, which hands that row to the editor (Edit1 shows the product, Edit2
        // the kind).
        app.dialogs->onModal<TForm3>([productId](TForm3 *list) {
            QVERIFY(DataModule6->Izdel.locate("id", productId));
            click(list->Button2);
        });
        app.dialogs->onModal<TForm8>([kindId](TForm8 *list) {
            QVERIFY(DataModule6->Vid_oper.locate("id", kindId));
            click(list->Button2);
        });
    }

private slots:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        existing = db->addOperation("Дверь ДГ \"Классика\" 900х2000", "Сборка", 120, &product);
        // 'returning id' gives the new kind's key without a second query.
        kind = db->scalar("insert into accounts_dep.vid_oper(vid) values ('Покраска') returning id").toInt();
    }
    void cleanup() { db.reset(); }

    void newOperationIsListedAtOnceWithItsFirstNormRow()
    {
        BooksHarness app(*db);
        queuePicks(app, product, kind);
        // Button3 opens the product list and Button4 the kind list, each answered by queuePicks;
        // ComboBox1 index 1 is the result kind the list then shows as 'Заготовки'.
        app.dialogs->onModal<TForm10>([&](TForm10 *e) {
            QCOMPARE(e->windowTitle(), QString("Заведение новой цены за операцию"));
            click(e->Button3);
            click(e->Button4);
            QCOMPARE(e->Edit1->text(), QString("Дверь ДГ \"Классика\" 900х2000"));
            QCOMPARE(e->Edit2->text(), QString("Покраска"));
            e->ComboBox1->setCurrentIndex(1);
            click(e->Button1);
            QVERIFY(!e->isVisible());
        });
        inBook<TForm4>(app, Form4, [&](TForm4 *list) {
            // Button1 on the list opens the editor for a new operation; on return the list is
            // already on the new row, which counts one norm row.
            click(list->Button1);
            QCOMPARE(DataModule6->Oper.text("vid"), QString("Покраска"));
            QCOMPARE(DataModule6->Oper.text("nmn"), QString("Заготовки"));
            QCOMPARE(DataModule6->Oper.toInt("norma"), 1);
        });
        QVERIFY2(app.dialogs->problems.isEmpty(), qPrintable(app.dialogs->problems.join("; ")));
        // The new operation is found by its kind, since only it uses 'Покраска'.
        const int created = db->scalar(QString("select id from accounts_dep.oper where vid=%1").arg(kind)).toInt();
        // naimen keeps the combo box index: 1 here, shown as 'Заготовки'; 0 is shown as 'Готовая
        // продукция'.
        QCOMPARE(db->scalar(QString("select naimen from accounts_dep.oper where id=%1").arg(created)).toInt(), 1);
        QCOMPARE(db->scalar(QString("select cena_new from accounts_dep.oper where id=%1").arg(created)).toDouble(), 0.0);
        // The first norm row starts with norm and price zero.
        QCOMPARE(db->count(QString("select count(*) from accounts_dep.norm where o_id=%1 and norma=0 and price=0")
                               .arg(created)),
                 1);
    }

    void sameKindResultAndProductIsRefused()
    {
        // The existing operation's kind, so product, kind and result index 0 repeat it exactly.
        const int strozhka = db->scalar(QString("select vid from accounts_dep.oper where id=%1").arg(existing)).toInt();
        BooksHarness app(*db);
        queuePicks(app, product, strozhka);
        app.dialogs->onModal<TForm10>([&](TForm10 *e) {
            click(e->Button3);
            click(e->Button4);
            // The duplicate is refused and the editor stays open, leaving one message in the log.
            click(e->Button1);
            QVERIFY(e->isVisible());
            e->ComboBox1->setCurrentIndex(1); // blanks of the same product and kind are another operation
            click(e->Button1);
            QVERIFY(!e->isVisible());
        });
        inBook<TForm4>(app, Form4, [&](TForm4 *list) { click(list->Button1); });
        QCOMPARE(app.dialogs->messages.size(), 1);
        QCOMPARE(app.dialogs->messages[0].text, QString("Операция с такими параметрами уже заведена!"));
        QCOMPARE(app.dialogs->messages[0].title, QString("Ошибка"));
        // Two counted operations: the existing one and the new blanks of the same product and
        // kind.
        QCOMPARE(db->count("select count(*) from accounts_dep.oper where i_id <> 7777"), 2);
    }

    void emptyProductOrKindIsRefused()
    {
        BooksHarness app(*db);
        // Save with nothing picked is refused with one message, and no operation is added.
        app.dialogs->onModal<TForm10>([&](TForm10 *e) { click(e->Button1); });
        inBook<TForm4>(app, Form4, [&](TForm4 *list) { click(list->Button1); });
        QCOMPARE(app.dialogs->messages.size(), 1);
        QCOMPARE(app.dialogs->messages[0].text, QString("Все поля должны быть заполнены!"));
        QCOMPARE(db->count("select count(*) from accounts_dep.oper where i_id <> 7777"), 1);
    }

    // The maintenance works' kinds make no operation of a product: the maintenance editor would list the
    // work twice and could take its rate from either.
    void maintenanceKindsAreRefused()
    {
        BooksHarness app(*db);
        for (const int reserved : {7777, 7778}) {
            // 'on conflict do nothing' keeps the insert from failing if the reserved id is already
            // there.
            db->exec(QString("insert into accounts_dep.vid_oper(id, vid) values (%1, 'Хоз. %1') on conflict do nothing")
                         .arg(reserved));
            // Handlers are queued for each round, one editor opening per reserved kind.
            queuePicks(app, product, reserved);
            app.dialogs->onModal<TForm10>([&](TForm10 *e) {
                click(e->Button3);
                click(e->Button4);
                click(e->Button1);
                QVERIFY(e->isVisible());
                // After the refusal, reject closes the editor without saving, so the next round
                // can open it again.
                e->reject();
            });
        }
        inBook<TForm4>(app, Form4, [&](TForm4 *list) {
            click(list->Button1);
            // Two clicks, one for each round queued above.
            click(list->Button1);
        });
        QCOMPARE(app.dialogs->messages.size(), 2);
        for (const auto &m : app.dialogs->messages)
            QCOMPARE(m.text, QString("Этот вид операции — для хоз. работ: выберите другой."));
        QCOMPARE(db->count("select count(*) from accounts_dep.oper where i_id <> 7777"), 1);
    }

    void changeKeepsItselfOutOfTheDuplicateCheck()
    {
        BooksHarness app(*db);
        queuePicks(app, product, kind);
        app.dialogs->onModal<TForm10>([&](TForm10 *e) {
            // Button2 on the list opens the editor on the current row, the existing operation,
            // with its kind and result index 0.
            QCOMPARE(e->windowTitle(), QString("Изменение данных о цене за операцию"));
            QCOMPARE(e->Edit2->text(), QString("Сборка"));
            QCOMPARE(e->ComboBox1->currentIndex(), 0);
            click(e->Button1); // unchanged: not a duplicate of itself
            QVERIFY(!e->isVisible());
        });
        // The second opening changes only the kind, through Button4, to 'Покраска'; product and
        // result stay as they are.
        app.dialogs->onModal<TForm10>([&](TForm10 *e) {
            click(e->Button4);
            click(e->Button1);
        });
        inBook<TForm4>(app, Form4, [&](TForm4 *list) {
            // Two clicks, one for each editor handler queued above.
            click(list->Button2);
            click(list->Button2);
            QCOMPARE(DataModule6->Oper.text("vid"), QString("Покраска"));
        });
        QVERIFY(app.dialogs->messages.isEmpty());
        QCOMPARE(db->scalar(QString("select vid from accounts_dep.oper where id=%1").arg(existing)).toInt(), kind);
        // A change adds no norm row: the operation still has the single one it started with.
        QCOMPARE(db->count(QString("select count(*) from accounts_dep.norm where o_id=%1").arg(existing)), 1);
    }
};

QTEST_MAIN(TestOperationEditor)
#include "test_operation_editor.moc"

// Operation kinds: the list, the editor's duplicate check, deletion, the picker with its search box.
#include "RefbookTesting.h"
#include "Unit6.h"
#include "Unit8.h"
#include "Unit9.h"

#include <QLineEdit>
#include <QPushButton>

using namespace platform;
using namespace refbooks_testing;
using namespace testing;

// Each test gets a fresh database from init holding three kinds, and their ids are kept in
// insertion order so the checks can read rows back no matter what the list did.
class TestKinds : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Ids of Строжка, Покраска and Шлифовка, in the order init inserted them; kinds() reads names
    // back in this same order.
    QList<int> ids;

    // Reads the current name of each kept id, one query per id. The first test expects a deleted
    // kind to come back as an empty string in its place.
    QStringList kinds() const
    {
        QStringList names;
        for (int id : ids)
            names << db->scalar(QString("select vid from accounts_dep.vid_oper where id=%1").arg(id)).toString();
        return names;
    }

private slots:
    // A new database per test keeps one test's changes out of the next. The ids are cleared
    // because the same object runs every test.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        ids.clear();
        for (const char *vid : {"Строжка", "Покраска", "Шлифовка"})
            ids << db->scalar(QString("insert into accounts_dep.vid_oper(vid) values ('%1') returning id").arg(vid)).toInt();
    }
    // Dropping the database after each test is what lets init start from the same three kinds
    // every time.
    void cleanup() { db.reset(); }

    // The two queued answers are used by the two deletion clicks in order. The first gets No and
    // leaves six rows; the second gets Yes and deletes.
    void addChangeAndDeleteThroughTheList()
    {
        BooksHarness app(*db);
        app.dialogs->answer(MsgAnswer::No);
        app.dialogs->answer(MsgAnswer::Yes);
        inBook<TForm8>(app, Form8, [&](TForm8 *list) {
            QCOMPARE(titles(list->DBGrid1), QStringList{"Операции"});
            // Five rows sorted by name: the three from init plus "Ср. сдельная" and "Хоз. работы",
            // which the database already holds.
            QCOMPARE(shown(list->DBGrid1, "vid"),
                     (QStringList{"Покраска", "Ср. сдельная", "Строжка", "Хоз. работы", "Шлифовка"}));
            // The search box stays hidden while the list is a plain reference book and is shown
            // only when picking.
            QVERIFY(!list->Edit1->isVisible());

            whileShown<TForm9>(app, [&] { click(list->Button1); }, [&](TForm9 *editor) {
                QCOMPARE(editor->windowTitle(), QString("Заведение нового вида операций"));
                // Tag 1 marks a new kind; the change editor below carries Tag 2.
                QCOMPARE(editor->Tag, 1);
                click(editor->Button1);
                QCOMPARE(app.dialogs->messages.last().text, QString("Все поля должны быть заполнены!"));
                // A lower-case "покраска" is refused, so the duplicate check ignores letter case.
                typeText(editor->Edit1, "покраска");
                click(editor->Button1);
                QCOMPARE(app.dialogs->messages.last().text, QString("Такая операция уже заведена!"));
                QCOMPARE(app.dialogs->messages.last().title, QString("Ошибка"));
                QVERIFY(editor->isVisible());
                // Blanks, a quote, a percent sign and an underscore go through saving; the
                // database check after the list closes finds the name trimmed with its quotes
                // kept.
                editor->Edit1->setText(" Покраска 'спец' 50%_1 ");
                click(editor->Button1);
                QVERIFY(!editor->isVisible());
            });
            // Six rows after adding, and the dataset's record number is 1 once the editor has
            // closed.
            QCOMPARE(shown(list->DBGrid1, "vid").size(), 6);
            QCOMPARE(DataModule6->Vid_oper.recNo(), 1);

            // Renaming a kind to its own name in another letter case is no duplicate; another's name is.
            QVERIFY(choose(list->DBGrid1, "vid", "Строжка"));
            whileShown<TForm9>(app, [&] { click(list->Button2); }, [&](TForm9 *editor) {
                QCOMPARE(editor->windowTitle(), QString("Изменение данных вида операции"));
                QCOMPARE(editor->Tag, 2);
                QCOMPARE(editor->Edit1->text(), QString("Строжка"));
                editor->Edit1->setText("ШЛИФОВКА");
                click(editor->Button1);
                QCOMPARE(app.dialogs->messages.last().text, QString("Такая операция уже заведена!"));
                editor->Edit1->setText("СТРОЖКА");
                click(editor->Button1);
                QVERIFY(!editor->isVisible());
            });
            // The list stays open after the editor closes.
            QVERIFY(list->isVisible());

            QVERIFY(choose(list->DBGrid1, "vid", "Шлифовка"));
            click(list->Button3);
            QCOMPARE(shown(list->DBGrid1, "vid").size(), 6);
            click(list->Button3);
            QCOMPARE(shown(list->DBGrid1, "vid").size(), 5);
            QCOMPARE(DataModule6->Vid_oper.recNo(), 1);
        });
        // In id order: the rename kept, Покраска unchanged, and the deleted Шлифовка read as
        // empty.
        QCOMPARE(kinds(), (QStringList{"СТРОЖКА", "Покраска", ""}));
        // The SQL literal doubles the quotes; matching exactly one row shows the outer blanks were
        // trimmed before storing.
        QCOMPARE(db->count("select count(*) from accounts_dep.vid_oper where vid = 'Покраска ''спец'' 50%_1'"), 1);
        QStringList questions;
        for (const auto &m : app.dialogs->messages)
            if (m.title == "Удаление")
                questions << m.text;
        // Each deletion click asked exactly one question, whether it was answered No or Yes.
        QCOMPARE(questions, (QStringList{"Удалить вид операции?", "Удалить вид операции?"}));
        // The kinds dataset is closed once the list leaves.
        QVERIFY(!DataModule6->Vid_oper.isOpen());
        QVERIFY(app.dialogs->errors.isEmpty());
        QVERIFY(app.dialogs->problems.isEmpty());
    }

    // A kind that operations have stays: their entries would drop out of the journal and the reports, and the
    // maintenance works out of their list.
    void kindOfOperationsIsNotDeleted()
    {
        // The operation of the list's "Строжка".
        const int op = db->addOperation("Вагонка 12х96", "Строжка (новая)", 2);
        // addOperation creates its own kind "Строжка (новая)". Moving the operation to the list's
        // Строжка and removing that kind leaves the five listed kinds, with Строжка in use.
        db->exec(QString("update accounts_dep.oper set vid=%1 where id=%2").arg(ids[0]).arg(op));
        db->exec("delete from accounts_dep.vid_oper where vid='Строжка (новая)'");
        BooksHarness app(*db);
        // Each deletion: yes to the question, then the refusal's box.
        for (int i = 0; i < 4; ++i)
            app.dialogs->answer(MsgAnswer::Yes);
        inBook<TForm8>(app, Form8, [&](TForm8 *list) {
            // "Хоз. работы" has no operation here, yet it is refused with a message of its own.
            for (const char *kind : {"Строжка", "Хоз. работы"}) {
                QVERIFY(choose(list->DBGrid1, "vid", kind));
                click(list->Button3);
            }
            QCOMPARE(shown(list->DBGrid1, "vid").size(), 5);
        });
        QStringList refusals;
        for (const auto &m : app.dialogs->messages)
            if (m.icon == MsgIcon::Error)
                refusals << m.text.section(':', 0, 0);
        QCOMPARE(refusals, (QStringList{"Вид операции есть в расценках (1). Удалить его нельзя",
                                        "Этот вид операции нужен хоз. работам"}));
        // Both refusals left all five kinds in the table.
        QCOMPARE(db->count("select count(*) from accounts_dep.vid_oper"), 5);
    }

    // The search box is shown only while the list picks; it finds kinds by a prefix in any letter case.
    void pickerSearchesAndHandsTheKindBack()
    {
        BooksHarness app(*db);
        QString vid;
        int id = 0;
        // The list is opened as a picker, and the callback receives the chosen row; the name and
        // id are kept to be checked after the list closes.
        whileShown<TForm8>(app, [&] {
            Form8->openAsPicker(1, [&](const Dataset &row) {
                vid = row.text("vid").trimmed();
                id = row.toInt("id");
            });
        }, [&](TForm8 *list) {
            QCOMPARE(list->Button2->text(), QString("Выбрать"));
            QVERIFY(list->Button2->isDefault());
            // In picker mode, adding and deleting are hidden and Button2 becomes the default
            // "Выбрать".
            QVERIFY(!list->Button1->isVisible() && !list->Button3->isVisible());
            QVERIFY(list->Edit1->isVisible());
            // The lower-case "с" matches, in any case, the two names starting with "С", in name
            // order.
            typeText(list->Edit1, "с");
            QCOMPARE(shown(list->DBGrid1, "vid"), (QStringList{"Ср. сдельная", "Строжка"}));
            // Down moves from the first match, "Ср. сдельная", to "Строжка", and Return picks it.
            // That is why Строжка and ids[0] come back.
            key(list->Edit1, Qt::Key_Down);
            key(list->Edit1, Qt::Key_Return);
            QVERIFY(!list->isVisible());
        });
        QCOMPARE(vid, QString("Строжка"));
        QCOMPARE(id, ids[0]);
        // After picking, the search box is hidden again and Button2 is no longer default, so
        // picker mode has been undone.
        QVERIFY(!Form8->Edit1->isVisibleTo(Form8));
        QVERIFY(!Form8->Button2->isDefault());
        QVERIFY(!DataModule6->Vid_oper.isOpen());
        QVERIFY(app.dialogs->problems.isEmpty());
    }
};

QTEST_MAIN(TestKinds)
#include "test_refbooks_kinds.moc"

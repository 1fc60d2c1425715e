// The nomenclature picker: the groups of level 2, the literal search, and what "Выбрать" and "Выход" hand back.
#include "RefbookTesting.h"
#include "Unit26.h"

#include <QLineEdit>
#include <QPushButton>

using namespace platform;
using namespace refbooks_testing;
using namespace testing;

namespace {

// What the picker handed back, as the maintenance editor keeps it.
struct Handed {
    bool called = false;
    qint64 id = -1;
    QString caption;
};

// Opens the picker as the maintenance editor does and runs script while it is shown.
void pick(ScreenHarness &app, Handed &handed, std::function<void(TForm26 *)> script)
{
    // whileShown opens the picker through the callback below and runs script while TForm26 is on
    // screen; the callback overwrites handed, so a test that reuses handed sees only the latest
    // hand-back.
    whileShown<TForm26>(app, [&handed] {
        Form26->openAsPicker([&handed](const Dataset &items) {
            // The id is read as a 64-bit integer, so a key such as 9000000001 keeps its upper
            // bits; an empty choice arrives as id 0 with an empty caption, which is why id starts
            // at -1 and called starts false.
            handed = {true, items.value("id").toLongLong(), items.text("s_caption")};
        });
    }, std::move(script));
}

} // namespace

class TestNomenclaturePicker : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;

private slots:
    void init()
    {
        // A fresh database is made before each test function and dropped in cleanup, so no test
        // sees rows or search text that another one left.
        db = std::make_unique<TestDatabase>();
        // Only the level-1 row 'Продукция' is missing from the list the tests expect; the excluded
        // 'Евровагонка' still shows. The captions carry a double quote, an apostrophe (doubled for
        // the SQL literal), % and _ for the search cases.
        db->exec("insert into cmn_classifier.item(id, id_classifier, id_level, s_caption, b_excluded) values "
                 "(1000, 1, 1, 'Продукция', false), (1101, 1, 2, 'Вагонка', false), (1102, 1, 2, 'Погонаж', false), "
                 "(1103, 1, 2, 'Брус 50%_сорт', false), (1104, 1, 2, 'Щит \"О''Нил\"', false), "
                 "(1105, 1, 2, 'Евровагонка', true), (9000000001, 1, 2, 'Двери', false)");
    }
    void cleanup() { db.reset(); }

    void listsTheGroupsAndHandsTheChoiceBack()
    {
        ScreenHarness app(*db);
        app.addScreens<TForm26>();
        Handed handed;
        pick(app, handed, [&](TForm26 *list) {
            QCOMPARE(list->windowTitle(), QString("Номенклатура (26)"));
            QCOMPARE(titles(list->DBGrid1), QStringList{"Наименование"});
            // The groups come sorted by caption, so 'Брус' is first and 'Щит' last.
            QCOMPARE(shown(list->DBGrid1, "s_caption"),
                     (QStringList{"Брус 50%_сорт", "Вагонка", "Двери", "Евровагонка", "Погонаж", "Щит \"О'Нил\""}));
            // Arrow keys typed into the search box move the grid: two Downs from the first row and
            // one Up end on the second row, 'Вагонка'.
            key(list->Edit1, Qt::Key_Down);
            key(list->Edit1, Qt::Key_Down);
            key(list->Edit1, Qt::Key_Up);
            QCOMPARE(list->item.text("s_caption"), QString("Вагонка"));
            // Button1 hands back the row choose moved to, and it closes the picker.
            QVERIFY(choose(list->DBGrid1, "s_caption", "Двери"));
            click(list->Button1);
            QVERIFY(!list->isVisible());
        });
        // The picker closes its dataset once it is done.
        QVERIFY(!Form26->item.isOpen());
        QVERIFY(handed.called);
        QCOMPARE(handed.id, Q_INT64_C(9000000001)); // an ERP key beyond 32 bits arrives whole
        QCOMPARE(handed.caption, QString("Двери"));
        QVERIFY(app.dialogs->problems.isEmpty());
    }

    // The search is a literal prefix, letter case ignored; quotes, % and _ are just characters.
    void searchAsYouType_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("listed");
        // 'ваг' finds 'Вагонка' but not 'Евровагонка', because the text must match at the start of
        // the caption.
        QTest::newRow("lower case") << "ваг" << QStringList{"Вагонка"};
        QTest::newRow("quotes") << "Щит \"О'" << QStringList{"Щит \"О'Нил\""};
        QTest::newRow("percent and underscore") << "брус 50%_" << QStringList{"Брус 50%_сорт"};
        // Taken literally, '%' must follow 'Брус' directly, and no caption has that, so nothing is
        // listed.
        QTest::newRow("percent is no wildcard") << "Брус%" << QStringList{};
        QTest::newRow("prefix only") << "онка" << QStringList{};
    }
    void searchAsYouType()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, listed);
        ScreenHarness app(*db);
        app.addScreens<TForm26>();
        Handed handed;
        pick(app, handed, [&](TForm26 *list) {
            typeText(list->Edit1, text);
            QCOMPARE(shown(list->DBGrid1, "s_caption"), listed);
            click(list->Button1);
        });
        QVERIFY(handed.called);
        // When nothing is listed, Button1 still calls back, with id 0. Otherwise the expected id
        // is looked up by caption, with any apostrophe doubled for the SQL literal.
        QCOMPARE(handed.id, listed.isEmpty() ? 0 : db->scalar("select id from cmn_classifier.item where s_caption='" +
                                                              QString(listed.value(0)).replace("'", "''") + "'")
                                                        .toLongLong());
        QCOMPARE(handed.caption, listed.value(0));
        QVERIFY(app.dialogs->errors.isEmpty());
    }

    // "Выход" hands nothing back; the search text and its filter are there at the next opening.
    void exitHandsNothingBackAndTheSearchStays()
    {
        ScreenHarness app(*db);
        app.addScreens<TForm26>();
        Handed handed;
        pick(app, handed, [&](TForm26 *list) {
            // 'По' leaves only 'Погонаж'; Button4 then closes the picker without calling back.
            typeText(list->Edit1, "По");
            click(list->Button4);
            QVERIFY(!list->isVisible());
        });
        QVERIFY(!handed.called);
        // The second opening uses the same harness, and the form still holds the text and filter
        // from the first one.
        pick(app, handed, [&](TForm26 *list) {
            QCOMPARE(list->Edit1->text(), QString("По"));
            QCOMPARE(shown(list->DBGrid1, "s_caption"), QStringList{"Погонаж"});
            // Escape also closes the picker without handing anything back.
            QTest::keyClick(list, Qt::Key_Escape);
        });
        QVERIFY(!handed.called);
    }
};

QTEST_MAIN(TestNomenclaturePicker)
#include "test_nomenclature_picker.moc"

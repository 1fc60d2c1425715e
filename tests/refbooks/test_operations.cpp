// Operations and prices, and the norms window: the list, its search, deletion, the picker's price, the price
// list workbook, and norms edited cell by cell.
#include "EditGrid.h"
#include "Office.h"
#include "Operations.h"
#include "RefbookTesting.h"
#include "Unit22.h"
#include "Unit4.h"
#include "Unit6.h"
#include "XlsxReadBack.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace platform;
using namespace refbooks_testing;
using testing::AppHarness;
using testing::TestDatabase;

namespace {

// A double-click on a row of a grid, as the mouse gives it: a click first, then the double-click.
void doubleClickRow(QAbstractItemView *grid, int row)
{
    const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// Three listed operations, the first with two norm rows, and one without any norm row.
struct Catalogue {
    int shield = 0;  // "Щит 18х200х1200", Раскрой: norms 100 at 4.50 and 200 at 5.25
    int door = 0;    // "Дверь ДГ "Классика" 900х2000", Сборка: 290
    int plinth = 0;  // "Плинтус 50%_40х3000", Строжка: 3.10
    int bare = 0;    // the shield's blanks by Раскрой, cena_new 7.5, no norm row
    int shieldProduct = 0;

    explicit Catalogue(const TestDatabase &db)
    {
        shield = db.addOperation("Щит 18х200х1200", "Раскрой", 4.5, &shieldProduct);
        db.exec(QString("insert into accounts_dep.norm(o_id, norma, price, prize) values (%1, 200, 5.25, 5)").arg(shield));
        door = db.addOperation("Дверь ДГ \"Классика\" 900х2000", "Сборка", 290);
        plinth = db.addOperation("Плинтус 50%_40х3000", "Строжка", 3.1);
        bare = db.scalar(QString("insert into accounts_dep.oper(vid, naimen, i_id, cena_new) select vid, 1, i_id, 7.5 "
                                 "from accounts_dep.oper where id=%1 returning id").arg(shield)).toInt();
    }
};

QStringList marks(const DbGrid *grid)
{
    return shown(grid, "MARKA");
}

// Types text into a cell of the grid as a user would and leaves the cell with a key.
void typeIntoCell(EditGrid *grid, int row, int column, const QString &text, Qt::Key leave = Qt::Key_Tab)
{
    grid->setCurrentIndex(grid->model()->index(row, column));
    QTest::keyClick(grid, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(grid->cellEditor());
    QVERIFY(editor);
    editor->selectAll();
    testing::typeText(editor, text);
    QTest::keyClick(editor, leave);
    QCoreApplication::processEvents(); // the grid re-reads its rows once the cursor has moved
}

QStringList column(EditGrid *grid, int c)
{
    QStringList texts;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        texts << grid->cellText(r, c);
    return texts;
}

// Sends keys to whatever holds the keyboard focus, as the keyboard does: "→" Tab, "←" Shift+Tab, "↓" Down,
// "↑" Up, "✎" F2, "⌫" Backspace, "⎋" Escape; other characters are typed. Typed ahead, the keys arrive before the
// program has caught up with any of them.
void pressKeys(const QString &keys, bool typedAhead)
{
    static const QHash<QChar, std::pair<Qt::Key, Qt::KeyboardModifiers>> special = {
        {QChar(0x2192), {Qt::Key_Tab, Qt::NoModifier}},     {QChar(0x2190), {Qt::Key_Backtab, Qt::ShiftModifier}},
        {QChar(0x2193), {Qt::Key_Down, Qt::NoModifier}},    {QChar(0x2191), {Qt::Key_Up, Qt::NoModifier}},
        {QChar(0x232B), {Qt::Key_Backspace, Qt::NoModifier}}, {QChar(0x238B), {Qt::Key_Escape, Qt::NoModifier}},
        {QChar(0x270E), {Qt::Key_F2, Qt::NoModifier}},
    };
    for (const QChar ch : keys) {
        QWidget *target = QApplication::focusWidget();
        QVERIFY2(target, qPrintable(QString("the keyboard focus went nowhere before «%1»").arg(ch)));
        if (special.contains(ch))
            QTest::keyClick(target, special[ch].first, special[ch].second);
        else
            QTest::keyClick(target, ch.toLatin1());
        if (!typedAhead)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
}

QString norms(const TestDatabase &db, int oper)
{
    return db.scalar(QString("select string_agg(concat_ws('/', norma, price, prize), ' ' order by norma, id) "
                             "from accounts_dep.norm where o_id=%1").arg(oper)).toString();
}

} // namespace

class TestOperations : public QObject {
    Q_OBJECT
    QTemporaryDir exports;
    QStringList opened;

private slots:
    void initTestCase()
    {
        office::setExportFolder(exports.path());
        office::setWorkbookOpener([this](const QString &path) {
            opened << path;
            return true;
        });
    }

    void entryPriceFollowsWeekendAndShift_data()
    {
        QTest::addColumn<bool>("weekend");
        QTest::addColumn<int>("shift");
        QTest::addColumn<double>("price");
        QTest::newRow("weekday, shift 1") << false << 1 << 4.35;
        QTest::newRow("weekday, shift 2") << false << 2 << 4.35;
        QTest::newRow("weekday, shift 3") << false << 3 << 5.22;
        QTest::newRow("weekday, overtime") << false << 4 << 6.525;
        QTest::newRow("weekend, shift 1") << true << 1 << 8.7;
        QTest::newRow("weekend, shift 2") << true << 2 << 8.7;
        QTest::newRow("weekend, shift 3") << true << 3 << 10.44;
        QTest::newRow("weekend, overtime") << true << 4 << 13.05;
    }
    void entryPriceFollowsWeekendAndShift()
    {
        QFETCH(bool, weekend);
        QFETCH(int, shift);
        QFETCH(double, price);
        QVERIFY(qFuzzyCompare(entryPrice(4.35, weekend, shift), price));
    }

    void listShowsOperationsWithNormsAndSearchesLiterally()
    {
        TestDatabase db;
        const Catalogue ops(db);
        AppHarness app(db);
        fromMenu<TForm4>(app, Form1->N4, [&](TForm4 *f) {
            QCOMPARE(f->windowTitle(), QString("Операции"));
            QCOMPARE(f->Button2->text(), QString("Изменить"));
            QVERIFY(f->Button1->isVisible() && f->Button3->isVisible() && !f->CheckBox1->isChecked());
            QCOMPARE(titles(f->DBGrid1).mid(0, 5),
                     (QStringList{"Марка", "Опреция", "Цена (min)", "Вид", "Нормы (шт.)"}));
            for (int c = 0; c < 8; ++c)
                QCOMPARE(f->DBGrid1->isColumnHidden(c), c >= 5);
            // The operation without norm rows is not listed; prices are the smallest norm price.
            QCOMPARE(marks(f->DBGrid1), (QStringList{"Дверь ДГ \"Классика\" 900х2000", "Плинтус 50%_40х3000",
                                                     "Щит 18х200х1200"}));
            QCOMPARE(shown(f->DBGrid1, "cena"), (QStringList{"290.00", "3.10", "4.50"}));
            QCOMPARE(shown(f->DBGrid1, "norma"), (QStringList{"1", "1", "2"}));
            QCOMPARE(shown(f->DBGrid1, "nmn")[2], QString("Готовая продукция"));

            const QList<QPair<QString, QStringList>> searches = {
                {"200", {"Дверь ДГ \"Классика\" 900х2000", "Щит 18х200х1200"}}, // anywhere in the mark
                {"щит", {"Щит 18х200х1200"}},                                       // letter case ignored
                {"\"Клас", {"Дверь ДГ \"Классика\" 900х2000"}},
                {"50%_", {"Плинтус 50%_40х3000"}},
                {"%", {"Плинтус 50%_40х3000"}},
                {"%_40х", {"Плинтус 50%_40х3000"}},
                {"Щ_т", {}},
                {"'", {}},
                {"  ", {"Дверь ДГ \"Классика\" 900х2000", "Плинтус 50%_40х3000", "Щит 18х200х1200"}},
            };
            for (const auto &[text, expected] : searches) {
                f->Edit1->clear();
                testing::typeText(f->Edit1, text);
                QVERIFY2(marks(f->DBGrid1) == expected, qPrintable(text + ": " + marks(f->DBGrid1).join(" | ")));
            }
            f->Edit1->clear();
            key(f->Edit1, Qt::Key_Down);
            key(f->Edit1, Qt::Key_Down);
            QCOMPARE(DataModule6->Oper.recNo(), 3);
            key(f->Edit1, Qt::Key_Up);
            QCOMPARE(DataModule6->Oper.recNo(), 2);
            QCOMPARE(f->Edit1->text(), QString());
        });
        QVERIFY(!DataModule6->Oper.isOpen());
        QVERIFY(app.dialogs->problems.isEmpty() && app.dialogs->errors.isEmpty());
    }

    void deleteAsksAndKeepsOperationsTheJournalUses()
    {
        TestDatabase db;
        const Catalogue ops(db);
        db.addEntry(db.addWorker("Петров П.П."), ops.door, 1, QDate(2024, 3, 4), 8);
        AppHarness app(db);
        app.dialogs->answer(MsgAnswer::No);
        app.dialogs->answer(MsgAnswer::Yes);
        fromMenu<TForm4>(app, Form1->N4, [&](TForm4 *f) {
            QVERIFY(choose(f->DBGrid1, "MARKA", "Щит 18х200х1200"));
            click(f->Button3); // No
            QCOMPARE(marks(f->DBGrid1).size(), 3);
            click(f->Button3); // Yes
            QCOMPARE(marks(f->DBGrid1), (QStringList{"Дверь ДГ \"Классика\" 900х2000", "Плинтус 50%_40х3000"}));
            QCOMPARE(app.dialogs->messages.size(), 2);
            for (const auto &m : app.dialogs->messages)
                QVERIFY(m.text == "Удалить операцию?" && m.title == "Удаление" && m.icon == MsgIcon::Question &&
                        m.buttons == MsgButtons::YesNo);
            // The door is in the journal: it stays, and no question is asked.
            app.dialogs->clear();
            QVERIFY(choose(f->DBGrid1, "MARKA", "Дверь ДГ \"Классика\" 900х2000"));
            click(f->Button3);
            QCOMPARE(app.dialogs->messages.size(), 1);
            QCOMPARE(app.dialogs->messages[0].title, QString("Ошибка"));
            QVERIFY(app.dialogs->messages[0].text.contains("журнала (1)"));
        });
        QCOMPARE(db.count(QString("select count(*) from accounts_dep.oper where id=%1").arg(ops.shield)), 0);
        QCOMPARE(db.count(QString("select count(*) from accounts_dep.oper where id=%1").arg(ops.door)), 1);
        // The deleted operation's norm rows stay, as the operation's own statement leaves them.
        QCOMPARE(db.count(QString("select count(*) from accounts_dep.norm where o_id=%1").arg(ops.shield)), 2);
        QVERIFY(app.dialogs->problems.isEmpty() && app.dialogs->errors.isEmpty());
    }

    void pickerHandsOverThePricedChoice()
    {
        TestDatabase db;
        const Catalogue ops(db);
        AppHarness app(db);
        OperationChoice got;
        int picks = 0;
        app.dialogs->onModal<TForm4>([&](TForm4 *f) {
            QCOMPARE(DataModule6->Oper.toInt("id"), ops.plinth); // on the entry's operation
            QCOMPARE(f->Button2->text(), QString("Выбрать"));
            QVERIFY(f->Button2->isDefault() && !f->Button1->isVisible() && !f->Button3->isVisible());
            QVERIFY(f->Edit1->isVisible() && f->Edit1->text().isEmpty());
            testing::typeText(f->Edit1, "щит");
            doubleClickRow(f->DBGrid1, 0);
        });
        Form4->openAsPicker(ops.plinth, true, 4, [&](const OperationChoice &c) {
            got = c;
            ++picks;
        });
        QCOMPARE(picks, 1);
        QCOMPARE(got.OperId, ops.shield);
        QCOMPARE(got.IzdelId, ops.shieldProduct);
        QCOMPARE(got.OperNaimen, 0);
        QCOMPARE(got.BasePrice, 4.5);
        QCOMPARE(got.Price, 13.5); // weekend overtime: three times the norm price
        QCOMPARE(got.Description, QString("Щит 18х200х1200; Раскрой; Готовая продукция"));
        QVERIFY(!DataModule6->Oper.isOpen() && !DataModule6->Oper.filtered());

        // "Выбрать" on an empty search hands nothing over.
        app.dialogs->onModal<TForm4>([&](TForm4 *f) {
            testing::typeText(f->Edit1, "нет такой");
            click(f->Button2);
        });
        Form4->openAsPicker(ops.door, false, 1, [&](const OperationChoice &) { ++picks; });
        QCOMPARE(picks, 1);

        // The reference book afterwards: its own buttons, a fresh list with the search box.
        db.exec(QString("update accounts_dep.norm set price=3.05 where o_id=%1").arg(ops.plinth));
        fromMenu<TForm4>(app, Form1->N4, [&](TForm4 *f) {
            QVERIFY(f->Button1->isVisible() && f->Button3->isVisible() && f->Edit1->isVisible());
            QCOMPARE(f->Button2->text(), QString("Изменить"));
            QVERIFY(!f->Button2->isDefault());
            // The picker's search went with it: an empty box over the whole list.
            QCOMPARE(f->Edit1->text(), QString());
            QCOMPARE(marks(f->DBGrid1).size(), 3);
            QCOMPARE(shown(f->DBGrid1, "cena")[1], QString("3.05"));
            // Keys that would only move inside the text are kept from it, as in the other lists.
            testing::typeText(f->Edit1, "Щ");
            for (const Qt::Key k : {Qt::Key_Home, Qt::Key_Left, Qt::Key_Delete})
                key(f->Edit1, k);
            testing::typeText(f->Edit1, "ит");
            QCOMPARE(f->Edit1->text(), QString("Щит"));
            QCOMPARE(marks(f->DBGrid1), QStringList{"Щит 18х200х1200"});
        });
        QVERIFY(app.dialogs->problems.isEmpty() && app.dialogs->errors.isEmpty());
    }

    void priceListReadsBackFromTheWorkbook()
    {
        TestDatabase db;
        const Catalogue ops(db);
        db.exec(QString("update accounts_dep.oper set cena_new=12.5 where id=%1").arg(ops.door));
        AppHarness app(db);
        fromMenu<TForm4>(app, Form1->N4, [&](TForm4 *f) { click(f->Button5); });
        const QStringList &opened = app.openedWorkbooks;
        QCOMPARE(opened.size(), 1);
        QVERIFY(QFileInfo(opened[0]).fileName().startsWith("Прайс-лист "));
        QVERIFY(!Form4->XLS_Rep.isOpen());
        const testing::XlsxSheet sheet = testing::readXlsx(opened[0]);
        QCOMPARE((QStringList{sheet.value("A1").toString(), sheet.value("B1").toString(), sheet.value("C1").toString(),
                              sheet.value("D1").toString()}),
                 (QStringList{"Марка", "Операция", "Цена", "Вид"}));
        // Every operation whose product and kind exist, also the one without norms, at its list price.
        QCOMPARE(sheet.cells.size(), 4 * 5);
        QCOMPARE(sheet.value("A2").toString(), QString("Дверь ДГ \"Классика\" 900х2000"));
        QVERIFY(sheet.isNumber("C2"));
        QCOMPARE(sheet.value("C2").toDouble(), 12.5);
        QCOMPARE(sheet.value("A5").toString(), QString("Щит 18х200х1200"));
        QCOMPARE(sheet.value("D5").toString(), QString("Заготовки"));
        QCOMPARE(sheet.value("C5").toDouble(), 7.5);
        QCOMPARE(sheet.value("D4").toString(), QString("Готовая продукция"));
        QCOMPARE(sheet.value("C4").toDouble(), 4.5); // the database keeps the list price at the smallest norm
        QVERIFY(sheet.width("A") > 25); // the marks are readable
        QVERIFY(app.dialogs->messages.isEmpty() && app.dialogs->errors.isEmpty());
    }

    void normsEditedCellByCellFollowInTheList()
    {
        TestDatabase db;
        const Catalogue ops(db);
        AppHarness app(db);
        fromMenu<TForm4>(app, Form1->N4, [&](TForm4 *f) {
            QVERIFY(choose(f->DBGrid1, "MARKA", "Щит 18х200х1200"));
            f->CheckBox1->setChecked(true);
            app.dialogs->onModal<TForm22>([&](TForm22 *n) {
                EditGrid *grid = n->DBGrid1;
                QCOMPARE(n->windowTitle(), QString("Норматив"));
                QCOMPARE(column(grid, 0), (QStringList{"100", "200"}));
                QCOMPARE(column(grid, 1), (QStringList{"4.50", "5.25"}));
                QCOMPARE(column(grid, 2), (QStringList{"0", "5"}));
                QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QString("Премия, %"));

                typeIntoCell(grid, 1, 1, "3,125");
                QCOMPARE(norms(db, ops.shield), QString("100/4.5/0 200/3.125/5")); // saved on leaving the cell
                QCOMPARE(column(grid, 1), (QStringList{"4.50", "3.125"}));
                typeIntoCell(grid, 0, 0, "300");
                QCOMPARE(norms(db, ops.shield), QString("200/3.125/5 300/4.5/0"));
                QCOMPARE(column(grid, 0), (QStringList{"200", "300"})); // re-read in norm order
                QCOMPARE(grid->currentIndex(), grid->model()->index(1, 1)); // the cursor stayed on its row

                // Below the last row the grid appends one; its cells go to this operation.
                grid->setCurrentIndex(grid->model()->index(1, 0));
                QTest::keyClick(grid, Qt::Key_Down);
                QCOMPARE(grid->model()->rowCount(), 3);
                QVERIFY(n->norm.isNew(2));
                typeIntoCell(grid, 2, 0, "50");
                typeIntoCell(grid, 2, 1, "2.755");
                // A new row is written once its last empty cell is filled.
                QCOMPARE(norms(db, ops.shield), QString("200/3.125/5 300/4.5/0"));
                QVERIFY(n->norm.isNew(2));
                QCOMPARE(grid->currentIndex(), grid->model()->index(2, 2));
                QTest::keyClick(grid, Qt::Key_F2);
                testing::typeText(grid->cellEditor(), "10");
                QTest::keyClick(grid->cellEditor(), Qt::Key_Return); // "Сохранить", the cell still being typed
                QVERIFY(!n->isVisible());
            });
            doubleClickRow(f->DBGrid1, f->DBGrid1->currentIndex().row());
            QCOMPARE(norms(db, ops.shield), QString("50/2.755/10 200/3.125/5 300/4.5/0"));
            // The list shows the new smallest price and norm count, on the same row.
            QCOMPARE(DataModule6->Oper.recNo(), 3);
            QCOMPARE(f->DBGrid1->cellText(2, "cena"), QString("2.755"));
            QCOMPARE(f->DBGrid1->cellText(2, "norma"), QString("3"));
        });
        QCOMPARE(db.count("select count(*) from accounts_dep.norm where o_id is null"), 0);
        QVERIFY(app.dialogs->problems.isEmpty() && app.dialogs->errors.isEmpty() && app.dialogs->messages.isEmpty());
    }

    void normGridTypedThroughWithTheKeyboard_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("messages");
        const QString before = "100/4.5/0 200/5.25/5";
        const QString fill = "Новая строка не записана: заполните столбцы «Норматив», «Премия, %».";
        const QList<std::tuple<const char *, int, int, QString, QString, QStringList>> cases = {
            {"a row typed through with Tab", 0, 0, "150→4,6→3⎋", "150/4.6/3 200/5.25/5", {}},
            {"Tab after the last cell starts a new row", 1, 0, "250→6→2→300→7.5→1⎋", "100/4.5/0 250/6/2 300/7.5/1", {}},
            {"Shift+Tab goes back", 1, 2, "9←←210⎋", "100/4.5/0 210/5.25/9", {}},
            {"arrows move between rows", 0, 1, "4.4↓5.3↑→7⎋", "100/4.4/7 200/5.3/5", {}},
            {"Down below the last row: a new row, written once complete", 0, 1, "4.4↓↓7⎋50→→0⎋",
             "50/7/0 100/4.4/0 200/5.25/5", {fill}},
            {"an emptied norm is refused", 0, 0, "✎⌫→⎋", before, {"Столбец «Норматив» нельзя оставить пустым."}},
            {"an emptied price is refused", 1, 1, "✎⌫↓⎋", before, {"Столбец «Цена» нельзя оставить пустым."}},
            {"an emptied bonus is refused, the window staying open", 0, 2, "✎⌫⎋⎋", before, {"Столбец «Премия, %» нельзя оставить пустым."}},
        };
        for (const bool ahead : {false, true})
            for (const auto &[name, row, column, keys, stored, messages] : cases)
                QTest::newRow(qPrintable(QString(name) + (ahead ? ", typed ahead" : ""))) << row << column << keys
                                                                                         << stored << messages;
    }
    // Keys as a user presses them, to whatever has the focus; each cell is saved as the cursor leaves it.
    void normGridTypedThroughWithTheKeyboard()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, keys);
        QFETCH(QString, stored);
        QFETCH(QStringList, messages);
        const bool typedAhead = QString(QTest::currentDataTag()).endsWith("typed ahead");
        TestDatabase db;
        const Catalogue ops(db);
        AppHarness app(db);
        DataModule6->Oper.open();
        QVERIFY(DataModule6->Oper.locate("id", ops.shield));
        app.dialogs->onModal<TForm22>([&](TForm22 *n) {
            n->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(n));
            EditGrid *grid = n->DBGrid1;
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(row, column)).center());
            pressKeys(keys, typedAhead);
            QVERIFY(!n->isVisible());
        });
        Form22->openForOperation(ops.shield);
        QCOMPARE(norms(db, ops.shield), stored);
        QStringList shown;
        for (const auto &m : app.dialogs->messages)
            shown << m.text;
        QCOMPARE(shown, messages);
        QCOMPARE(db.count("select count(*) from accounts_dep.norm where o_id is null or price is null or "
                          "norma is null or prize is null"),
                 0);
        QVERIFY(app.dialogs->problems.isEmpty() && app.dialogs->errors.isEmpty());
    }

    void impossibleNumbersAreRefusedAndNothingWritten()
    {
        TestDatabase db;
        const Catalogue ops(db);
        AppHarness app(db);
        const QList<std::tuple<int, QString, QString>> cases = {
            {0, "abc", "В столбце «Норматив» должно быть целое число, а введено «abc»."},
            {0, "1,5", "В столбце «Норматив» должно быть целое число, а введено «1,5»."},
            {0, "-3", "В столбце «Норматив» не может быть отрицательного числа: «-3»."},
            {0, "2147483648", "Число «2147483648» слишком велико для столбца «Норматив»: наибольшее — 2147483647."},
            {1, "4,5,0", "В столбце «Цена» должно быть число, а введено «4,5,0»."},
            {1, "-0.01", "В столбце «Цена» не может быть отрицательного числа: «-0.01»."},
            {1, "1e3", "В столбце «Цена» должно быть число, а введено «1e3»."},
            {1, "1000000000", "Число «1000000000» слишком велико для столбца «Цена»: наибольшее — 999999999.9999."},
            {2, "5%", "В столбце «Премия, %» должно быть целое число, а введено «5%»."},
        };
        app.dialogs->onModal<TForm22>([&](TForm22 *n) {
            for (const auto &[col, text, message] : cases) {
                app.dialogs->clear();
                typeIntoCell(n->DBGrid1, 0, col, text);
                QCOMPARE(app.dialogs->messages.size(), 1);
                QCOMPARE(app.dialogs->messages[0].text, message);
                QCOMPARE(app.dialogs->messages[0].title, QString("Ошибка"));
                QCOMPARE(norms(db, ops.plinth), QString("100/3.1/0"));
            }
            // A refused cell keeps the window open on "Сохранить".
            app.dialogs->clear();
            n->DBGrid1->setCurrentIndex(n->DBGrid1->model()->index(0, 0));
            QTest::keyClick(n->DBGrid1, Qt::Key_F2);
            testing::typeText(n->DBGrid1->cellEditor(), "x");
            click(n->Button1);
            QCOMPARE(app.dialogs->messages.size(), 1);
            QVERIFY(n->isVisible());
            // Large but possible numbers go in whole.
            typeIntoCell(n->DBGrid1, 0, 0, "2147483647");
            typeIntoCell(n->DBGrid1, 0, 1, "999999999.9999");
            click(n->Button1);
            QVERIFY(!n->isVisible());
        });
        DataModule6->Oper.open();
        Form22->openForOperation(ops.plinth);
        QCOMPARE(norms(db, ops.plinth), QString("2147483647/999999999.9999/0"));
        QVERIFY(app.dialogs->problems.isEmpty() && app.dialogs->errors.isEmpty());
    }

    void deleteKeepsTheLastNormRowAndEscapeSaves()
    {
        TestDatabase db;
        const Catalogue ops(db);
        AppHarness app(db);
        DataModule6->Oper.open();
        app.dialogs->onModal<TForm22>([&](TForm22 *n) {
            EditGrid *grid = n->DBGrid1;
            grid->setCurrentIndex(grid->model()->index(1, 0));
            click(n->Button2);
            QCOMPARE(norms(db, ops.shield), QString("100/4.5/0"));
            QCOMPARE(column(grid, 0), QStringList{"100"});
            click(n->Button2); // the last row stays, without a word
            QCOMPARE(norms(db, ops.shield), QString("100/4.5/0"));
            // A new row not yet written just goes away.
            QTest::keyClick(grid, Qt::Key_Down);
            QCOMPARE(grid->model()->rowCount(), 2);
            click(n->Button2);
            QCOMPARE(grid->model()->rowCount(), 1);
            // Escape while typing saves the cell and closes, as "Сохранить" does.
            grid->setCurrentIndex(grid->model()->index(0, 2));
            QTest::keyClick(grid, Qt::Key_F2);
            auto *editor = qobject_cast<QLineEdit *>(grid->cellEditor());
            QVERIFY(editor);
            editor->selectAll();
            testing::typeText(editor, "15");
            QTest::keyClick(editor, Qt::Key_Escape);
            QVERIFY(!n->isVisible());
        });
        Form22->openForOperation(ops.shield);
        QCOMPARE(norms(db, ops.shield), QString("100/4.5/15"));
        QCOMPARE(DataModule6->Oper.locate("id", ops.shield), true);
        QCOMPARE(DataModule6->Oper.text("norma"), QString("1"));
        QVERIFY(app.dialogs->problems.isEmpty() && app.dialogs->errors.isEmpty() && app.dialogs->messages.isEmpty());
    }
};

QTEST_MAIN(TestOperations)
#include "test_operations.moc"

// The norms window on its own: a row typed through with the keyboard, numbers it refuses, the last row it keeps.
#include "EditGrid.h"
#include "RefbookTesting.h"
#include "Unit22.h"
#include "Unit6.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace platform;
using namespace refbooks_testing;
using namespace testing;

namespace {

// Sends keys to whatever holds the keyboard focus, as the keyboard does: "→" Tab, "←" Shift+Tab, "↓" Down,
// "↑" Up, "✎" F2, "⌫" Backspace, "⎋" Escape; other characters are typed. Typed ahead, the keys arrive before the
// program has caught up with any of them.
void pressKeys(const QString &keys, bool typedAhead)
{
    // Maps each symbol used in the key strings below to the key and modifier that QTest sends; any
    // character not listed is typed as itself.
    static const QHash<QChar, std::pair<Qt::Key, Qt::KeyboardModifiers>> special = {
        {QChar(0x2192), {Qt::Key_Tab, Qt::NoModifier}},     {QChar(0x2190), {Qt::Key_Backtab, Qt::ShiftModifier}},
        {QChar(0x2193), {Qt::Key_Down, Qt::NoModifier}},    {QChar(0x2191), {Qt::Key_Up, Qt::NoModifier}},
        {QChar(0x232B), {Qt::Key_Backspace, Qt::NoModifier}}, {QChar(0x238B), {Qt::Key_Escape, Qt::NoModifier}},
        {QChar(0x270E), {Qt::Key_F2, Qt::NoModifier}},
    };
    for (const QChar ch : keys) {
        // The focus is looked up again for every key, because the key before may have moved it to
        // another cell, an editor or another window.
        QWidget *target = QApplication::focusWidget();
        // On failure the macro returns from this helper only, so the remaining keys are never sent
        // and the test fails on this message.
        QVERIFY2(target, qPrintable(QString("the keyboard focus went nowhere before «%1»").arg(ch)));
        if (special.contains(ch))
            QTest::keyClick(target, special[ch].first, special[ch].second);
        else
            QTest::keyClick(target, ch.toLatin1());
        // Without this, every key is queued before the window reacts to the first one, which tests
        // that the grid copes with keys that arrive while it is still saving or moving.
        if (!typedAhead)
            QCoreApplication::processEvents();
    }
    // A final pass lets the last key take effect before the test checks whether the window has
    // closed.
    QCoreApplication::processEvents();
}

} // namespace

class TestNorms : public QObject {
    Q_OBJECT

private slots:
    void normGridTypedThroughWithTheKeyboard_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("messages");
        // The rows as norms() prints them: norm/price/bonus for each row, ordered by norm. The
        // three refusal cases expect the rows to stay exactly as they are here.
        const QString before = "100/4.5/0 200/5.25/5";
        // Shown when the window is asked to close on a new row that is not yet complete; only the
        // Down-below-the-last-row case expects it.
        const QString fill = "Новая строка не записана: заполните столбцы «Норматив», «Премия, %».";
        // Trace of 'Tab after the last cell': starting on row 1 at the norm, 250, 6 and 2
        // overwrite that row, the Tab after the bonus opens a third row, and 300, 7.5, 1 fill it.
        // In the Down case, the first Escape meets the new row holding only price 7, so the window
        // stays open; 50 and 0 then complete it, and 50/7/0 sorts before 100.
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
        // Each case runs twice, the second time with the suffix ', typed ahead', which the test
        // function reads back from the data tag.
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
        ScreenHarness app(db);
        app.addScreens<TForm22>();
        DataModule6->Oper.open();
        // The operations dataset is opened and placed on the shield before the norms window is
        // opened for that operation.
        QVERIFY(DataModule6->Oper.locate("id", ops.shield));
        app.dialogs->onModal<TForm22>([&](TForm22 *n) {
            // The window is activated and awaited because pressKeys sends keys to the widget with
            // focus, and an inactive window would leave the focus elsewhere.
            n->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(n));
            EditGrid *grid = n->DBGrid1;
            // A click in the centre of the starting cell makes it current and gives the grid the
            // keyboard focus.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(row, column)).center());
            pressKeys(keys, typedAhead);
            // Every case, refused or not, must end with the window closed; in the bonus case the
            // second Escape closes it.
            QVERIFY(!n->isVisible());
        });
        // Blocks until the handler above has closed the modal window.
        Form22->openForOperation(ops.shield);
        QCOMPARE(norms(db, ops.shield), stored);
        QStringList shown;
        for (const auto &m : app.dialogs->messages)
            shown << m.text;
        QCOMPARE(shown, messages);
        // Whatever was refused or left incomplete, no row with an empty column may reach the
        // table.
        QCOMPARE(db.count("select count(*) from accounts_dep.norm where o_id is null or price is null or "
                          "norma is null or prize is null"),
                 0);
        QVERIFY(app.dialogs->problems.isEmpty() && app.dialogs->errors.isEmpty());
    }

    void impossibleNumbersAreRefusedAndNothingWritten()
    {
        TestDatabase db;
        const Catalogue ops(db);
        ScreenHarness app(db);
        app.addScreens<TForm22>();
        // Each case gives a column (0 norm, 1 price, 2 bonus), the text typed and the one message
        // expected. 2147483648 is one more than the largest norm the message names; '1e3' is
        // refused even though it is a number in exponent form.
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
                // The dialog log is cleared so that each case counts exactly its own message.
                app.dialogs->clear();
                typeIntoCell(n->DBGrid1, 0, col, text);
                QCOMPARE(app.dialogs->messages.size(), 1);
                QCOMPARE(app.dialogs->messages[0].text, message);
                QCOMPARE(app.dialogs->messages[0].title, QString("Ошибка"));
                // After each refusal the plinth's stored row stays unchanged.
                QCOMPARE(norms(db, ops.plinth), QString("100/3.1/0"));
            }
            // A refused cell keeps the window open on "Сохранить".
            app.dialogs->clear();
            // A cell still being edited with bad text when Button1 ('Сохранить') is pressed is
            // checked first: one message, and the window stays open.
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
        // The dataset is opened before the window, as in the other two tests here.
        DataModule6->Oper.open();
        Form22->openForOperation(ops.plinth);
        QCOMPARE(norms(db, ops.plinth), QString("2147483647/999999999.9999/0"));
        QVERIFY(app.dialogs->problems.isEmpty() && app.dialogs->errors.isEmpty());
    }

    void deleteKeepsTheLastNormRowAndEscapeSaves()
    {
        TestDatabase db;
        const Catalogue ops(db);
        ScreenHarness app(db);
        app.addScreens<TForm22>();
        DataModule6->Oper.open();
        app.dialogs->onModal<TForm22>([&](TForm22 *n) {
            EditGrid *grid = n->DBGrid1;
            // With the second row current, Button2 deletes it at once, with no question asked: the
            // final check expects no messages.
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
            // Everything is selected so that 15 replaces the stored 0 instead of being appended to
            // it.
            editor->selectAll();
            testing::typeText(editor, "15");
            QTest::keyClick(editor, Qt::Key_Escape);
            QVERIFY(!n->isVisible());
        });
        Form22->openForOperation(ops.shield);
        QCOMPARE(norms(db, ops.shield), QString("100/4.5/15"));
        QCOMPARE(DataModule6->Oper.locate("id", ops.shield), true);
        // The operation's norm column counts its norm rows; one is left after the deletion.
        QCOMPARE(DataModule6->Oper.text("norma"), QString("1"));
        QVERIFY(app.dialogs->problems.isEmpty() && app.dialogs->errors.isEmpty() && app.dialogs->messages.isEmpty());
    }
};

QTEST_MAIN(TestNorms)
#include "test_norms.moc"

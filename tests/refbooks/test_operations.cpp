// Operations and prices: the list, its search, deletion, the picker's price, the price list workbook, and the
// norms window opened from the list.
#include "EditGrid.h"
#include "Operations.h"
#include "RefbookTesting.h"
#include "Unit22.h"
#include "Unit4.h"
#include "Unit6.h"
#include "XlsxReadBack.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

using namespace platform;
using namespace refbooks_testing;
using namespace testing;

namespace {

// The grid's mark column, in the order shown.
QStringList marks(const DbGrid *grid)
{
    return shown(grid, "MARKA");
}

} // namespace

class TestOperations : public QObject {
    Q_OBJECT

private slots:
    // With base 4.35: shifts 1 and 2 pay the base, shift 3 ×1.2 (5.22), overtime (shift 4) ×1.5
    // (6.525); a weekend doubles each, so weekend overtime is 4.35×3 = 13.05.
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
        // A fuzzy compare, since products such as 4.35×1.2 are not exact in binary floating point.
        QVERIFY(qFuzzyCompare(entryPrice(4.35, weekend, shift), price));
    }

    void listShowsOperationsWithNormsAndSearchesLiterally()
    {
        TestDatabase db;
        const Catalogue ops(db);
        BooksHarness app(db);
        inBook<TForm4>(app, Form4, [&](TForm4 *f) {
            QCOMPARE(f->Button2->text(), QString("Изменить"));
            // In list mode Button2 reads 'Изменить', the add and delete buttons show, and the
            // norms box starts unchecked.
            QVERIFY(f->Button1->isVisible() && f->Button3->isVisible() && !f->CheckBox1->isChecked());
            QCOMPARE(titles(f->DBGrid1).mid(0, 5),
                     (QStringList{"Марка", "Опреция", "Цена (min)", "Вид", "Нормы (шт.)"}));
            // Only the first five columns are shown; columns 5 to 7 are there but hidden.
            for (int c = 0; c < 8; ++c)
                QCOMPARE(f->DBGrid1->isColumnHidden(c), c >= 5);
            // The operation without norm rows is not listed; prices are the smallest norm price.
            QCOMPARE(marks(f->DBGrid1), (QStringList{"Дверь ДГ \"Классика\" 900х2000", "Плинтус 50%_40х3000",
                                                     "Щит 18х200х1200"}));
            // cena is the smallest norm price: the shield's rows at 4.50 and 5.25 give 4.50. norma
            // counts the norm rows, so the shield shows 2.
            QCOMPARE(shown(f->DBGrid1, "cena"), (QStringList{"290.00", "3.10", "4.50"}));
            QCOMPARE(shown(f->DBGrid1, "norma"), (QStringList{"1", "1", "2"}));
            QCOMPARE(shown(f->DBGrid1, "nmn")[2], QString("Готовая продукция"));

            // The search matches anywhere in the mark. '%', '_' and the double quote are literal
            // characters, and '_' in 'Щ_т' stands for no letter. A search of two spaces lists all
            // three, though no mark holds two spaces in a row.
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
                // The box is cleared before each search so that each one starts from the full
                // list.
                f->Edit1->clear();
                testing::typeText(f->Edit1, text);
                QVERIFY2(marks(f->DBGrid1) == expected, qPrintable(text + ": " + marks(f->DBGrid1).join(" | ")));
            }
            f->Edit1->clear();
            // Arrows in the search box move the dataset from the first record: two Downs reach the
            // third, an Up returns to the second, and the text is left untouched.
            key(f->Edit1, Qt::Key_Down);
            key(f->Edit1, Qt::Key_Down);
            QCOMPARE(DataModule6->Oper.recNo(), 3);
            key(f->Edit1, Qt::Key_Up);
            QCOMPARE(DataModule6->Oper.recNo(), 2);
            QCOMPARE(f->Edit1->text(), QString());
        });
        // Closing the book closes the operations dataset.
        QVERIFY(!DataModule6->Oper.isOpen());
        QVERIFY(app.dialogs->problems.isEmpty() && app.dialogs->errors.isEmpty());
    }

    void deleteAsksAndKeepsOperationsTheJournalUses()
    {
        TestDatabase db;
        const Catalogue ops(db);
        // One journal entry for the door, by a new worker, makes the door an operation the journal
        // uses.
        db.addEntry(db.addWorker("Петров П.П."), ops.door, 1, QDate(2024, 3, 4), 8);
        BooksHarness app(db);
        // The answers are taken in order: the first delete question gets No, the second Yes.
        app.dialogs->answer(MsgAnswer::No);
        app.dialogs->answer(MsgAnswer::Yes);
        inBook<TForm4>(app, Form4, [&](TForm4 *f) {
            QVERIFY(choose(f->DBGrid1, "MARKA", "Щит 18х200х1200"));
            click(f->Button3); // No
            QCOMPARE(marks(f->DBGrid1).size(), 3);
            click(f->Button3); // Yes
            QCOMPARE(marks(f->DBGrid1), (QStringList{"Дверь ДГ \"Классика\" 900х2000", "Плинтус 50%_40х3000"}));
            // Both delete questions were asked, the same Yes/No question each time.
            QCOMPARE(app.dialogs->messages.size(), 2);
            for (const auto &m : app.dialogs->messages)
                QVERIFY(m.text == "Удалить операцию?" && m.title == "Удаление" && m.icon == MsgIcon::Question &&
                        m.buttons == MsgButtons::YesNo);
            // The door is in the journal: it stays, and no question is asked.
            app.dialogs->clear();
            QVERIFY(choose(f->DBGrid1, "MARKA", "Дверь ДГ \"Классика\" 900х2000"));
            // A used operation is refused before any question; the error names the count of
            // journal entries, 1 here.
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
        BooksHarness app(db);
        // The callback copies the choice into got; picks counts how often it is called.
        OperationChoice got;
        int picks = 0;
        app.dialogs->onModal<TForm4>([&](TForm4 *f) {
            // The picker opens on the operation passed to it, not on the first row.
            QCOMPARE(DataModule6->Oper.toInt("id"), ops.plinth); // on the entry's operation
            QCOMPARE(f->Button2->text(), QString("Выбрать"));
            // In picker mode Button2 reads 'Выбрать' and is the default button, and the add and
            // delete buttons are hidden.
            QVERIFY(f->Button2->isDefault() && !f->Button1->isVisible() && !f->Button3->isVisible());
            QVERIFY(f->Edit1->isVisible() && f->Edit1->text().isEmpty());
            testing::typeText(f->Edit1, "щит");
            // 'щит' leaves one row, and a double-click on it makes the choice.
            doubleClickRow(f->DBGrid1, 0);
        });
        // The arguments give the starting operation, weekend true and shift 4, so entryPrice gives
        // 4.5×3.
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
        // The picker leaves the dataset closed with no filter, so the book opened later starts
        // clean.
        QVERIFY(!DataModule6->Oper.isOpen() && !DataModule6->Oper.filtered());

        // "Выбрать" on an empty search hands nothing over.
        app.dialogs->onModal<TForm4>([&](TForm4 *f) {
            testing::typeText(f->Edit1, "нет такой");
            click(f->Button2);
        });
        // With no row listed, 'Выбрать' does not call back, so picks stays 1.
        Form4->openAsPicker(ops.door, false, 1, [&](const OperationChoice &) { ++picks; });
        QCOMPARE(picks, 1);

        // The reference book afterwards: its own buttons, a fresh list with the search box.
        db.exec(QString("update accounts_dep.norm set price=3.05 where o_id=%1").arg(ops.plinth));
        inBook<TForm4>(app, Form4, [&](TForm4 *f) {
            QVERIFY(f->Button1->isVisible() && f->Button3->isVisible() && f->Edit1->isVisible());
            QCOMPARE(f->Button2->text(), QString("Изменить"));
            QVERIFY(!f->Button2->isDefault());
            // The picker's search went with it: an empty box over the whole list.
            QCOMPARE(f->Edit1->text(), QString());
            QCOMPARE(marks(f->DBGrid1).size(), 3);
            QCOMPARE(shown(f->DBGrid1, "cena")[1], QString("3.05"));
            // Keys that would only move inside the text are kept from it, as in the other lists.
            testing::typeText(f->Edit1, "Щ");
            // Home, Left and Delete would have put the cursor before 'Щ' and deleted it; 'Щит'
            // proves none of them reached the text.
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
        BooksHarness app(db);
        // Button5 writes the workbook and opens it through the harness, which records the path.
        inBook<TForm4>(app, Form4, [&](TForm4 *f) { click(f->Button5); });
        const QStringList &opened = app.openedWorkbooks;
        QCOMPARE(opened.size(), 1);
        QVERIFY(QFileInfo(opened[0]).fileName().startsWith("Прайс-лист "));
        // The report dataset is closed once the workbook is written.
        QVERIFY(!Form4->XLS_Rep.isOpen());
        const testing::XlsxSheet sheet = testing::readXlsx(opened[0]);
        QCOMPARE((QStringList{sheet.value("A1").toString(), sheet.value("B1").toString(), sheet.value("C1").toString(),
                              sheet.value("D1").toString()}),
                 (QStringList{"Марка", "Операция", "Цена", "Вид"}));
        // Every operation whose product and kind exist, also the one without norms, at its list price.
        QCOMPARE(sheet.cells.size(), 4 * 5);
        QCOMPARE(sheet.value("A2").toString(), QString("Дверь ДГ \"Классика\" 900х2000"));
        // The price is written as a number cell, not as text.
        QVERIFY(sheet.isNumber("C2"));
        QCOMPARE(sheet.value("C2").toDouble(), 12.5);
        QCOMPARE(sheet.value("A5").toString(), QString("Щит 18х200х1200"));
        QCOMPARE(sheet.value("D5").toString(), QString("Заготовки"));
        QCOMPARE(sheet.value("C5").toDouble(), 7.5);
        QCOMPARE(sheet.value("D4").toString(), QString("Готовая продукция"));
        QCOMPARE(sheet.value("C4").toDouble(), 4.5); // the database keeps the list price at the smallest norm
        // Column A is set wider than the default so that long marks stay readable.
        QVERIFY(sheet.width("A") > 25); // the marks are readable
        QVERIFY(app.dialogs->messages.isEmpty() && app.dialogs->errors.isEmpty());
    }

    void normsEditedCellByCellFollowInTheList()
    {
        TestDatabase db;
        const Catalogue ops(db);
        BooksHarness app(db);
        inBook<TForm4>(app, Form4, [&](TForm4 *f) {
            QVERIFY(choose(f->DBGrid1, "MARKA", "Щит 18х200х1200"));
            // With this box checked, double-clicking the list opens the norms window instead of
            // the editor.
            f->CheckBox1->setChecked(true);
            app.dialogs->onModal<TForm22>([&](TForm22 *n) {
                EditGrid *grid = n->DBGrid1;
                QCOMPARE(n->windowTitle(), QString("Норматив"));
                QCOMPARE(column(grid, 0), (QStringList{"100", "200"}));
                QCOMPARE(column(grid, 1), (QStringList{"4.50", "5.25"}));
                QCOMPARE(column(grid, 2), (QStringList{"0", "5"}));
                QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QString("Премия, %"));

                // A comma is taken as the decimal point: 3,125 is stored as 3.125, and the grid
                // shows it with three decimals while 4.50 keeps two.
                typeIntoCell(grid, 1, 1, "3,125");
                QCOMPARE(norms(db, ops.shield), QString("100/4.5/0 200/3.125/5")); // saved on leaving the cell
                QCOMPARE(column(grid, 1), (QStringList{"4.50", "3.125"}));
                // Changing the norm from 100 to 300 moves that row after 200; the cursor moves
                // with it to row 1.
                typeIntoCell(grid, 0, 0, "300");
                QCOMPARE(norms(db, ops.shield), QString("200/3.125/5 300/4.5/0"));
                QCOMPARE(column(grid, 0), (QStringList{"200", "300"})); // re-read in norm order
                QCOMPARE(grid->currentIndex(), grid->model()->index(1, 1)); // the cursor stayed on its row

                // Below the last row the grid appends one; its cells go to this operation.
                grid->setCurrentIndex(grid->model()->index(1, 0));
                // Down on the last row appends row 2, marked new and not yet written.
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
                // Return while the bonus is being typed saves the cell, writes the now complete
                // row 50/2.755/10 and closes the window.
                QTest::keyClick(grid->cellEditor(), Qt::Key_Return); // "Сохранить", the cell still being typed
                QVERIFY(!n->isVisible());
            });
            // The double-click opens the norms window, which the handler registered above runs.
            doubleClickRow(f->DBGrid1, f->DBGrid1->currentIndex().row());
            QCOMPARE(norms(db, ops.shield), QString("50/2.755/10 200/3.125/5 300/4.5/0"));
            // The list shows the new smallest price and norm count, on the same row.
            QCOMPARE(DataModule6->Oper.recNo(), 3);
            QCOMPARE(f->DBGrid1->cellText(2, "cena"), QString("2.755"));
            QCOMPARE(f->DBGrid1->cellText(2, "norma"), QString("3"));
        });
        // The appended row was written with the operation's id, so no norm row lacks an operation.
        QCOMPARE(db.count("select count(*) from accounts_dep.norm where o_id is null"), 0);
        QVERIFY(app.dialogs->problems.isEmpty() && app.dialogs->errors.isEmpty() && app.dialogs->messages.isEmpty());
    }
};

QTEST_MAIN(TestOperations)
#include "test_operations.moc"

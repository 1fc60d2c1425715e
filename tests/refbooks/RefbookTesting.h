// What the reference book tests share: the books' screens without the program, a list opened as the journal's
// menu opens it, a small catalogue of operations, and the norms grid typed into.
#pragma once

#include "EditGrid.h"
#include "ListForm.h"
#include "ScreenHarness.h"
#include "ScreenTesting.h"
#include "Unit10.h"
#include "Unit2.h"
#include "Unit22.h"
#include "Unit26.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"
#include "Unit8.h"
#include "Unit9.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

namespace refbooks_testing {

// The reference books' screens on a test database, created as the program creates them, without the journal
// and the rest of the program.
class BooksHarness : public testing::ScreenHarness {
public:
    explicit BooksHarness(const testing::TestDatabase &db) : ScreenHarness(db)
    {
        addScreens<TForm2, TForm3, TForm4, TForm5, TForm7, TForm8, TForm9, TForm10, TForm22, TForm26>();
    }
};

// Each list as the journal's menu opens it (the menu itself is tested with the journal).
inline void openBook(TForm5 *list)
{
    platform::openReferenceBook(list, "Список рабочих", DataModule6->Workers);
}
inline void openBook(TForm3 *list)
{
    platform::openReferenceBook(list, "Изделия (3)", DataModule6->Izdel);
}
inline void openBook(TForm4 *list)
{
    platform::openReferenceBook(list, "Операции", DataModule6->Oper);
}
inline void openBook(TForm8 *list)
{
    DataModule6->Vid_oper.setFiltered(false);
    platform::openReferenceBook(list, "Виды операций (8)", DataModule6->Vid_oper);
}

// Opens the list F as its reference book and runs script while it is shown.
template <typename F>
void inBook(testing::ScreenHarness &app, F *list, std::function<void(F *)> script)
{
    testing::whileShown<F>(app, [list] { openBook(list); }, std::move(script));
}

inline void key(QWidget *w, Qt::Key k)
{
    QTest::keyClick(w, k);
}

// Three listed operations, the first with two norm rows, and one without any norm row.
struct Catalogue {
    int shield = 0;  // "Щит 18х200х1200", Раскрой: norms 100 at 4.50 and 200 at 5.25
    int door = 0;    // "Дверь ДГ "Классика" 900х2000", Сборка: 290
    int plinth = 0;  // "Плинтус 50%_40х3000", Строжка: 3.10
    int bare = 0;    // the shield's blanks by Раскрой, cena_new 7.5, no norm row
    int shieldProduct = 0;

    explicit Catalogue(const testing::TestDatabase &db)
    {
        shield = db.addOperation("Щит 18х200х1200", "Раскрой", 4.5, &shieldProduct);
        db.exec(QString("insert into accounts_dep.norm(o_id, norma, price, prize) values (%1, 200, 5.25, 5)").arg(shield));
        door = db.addOperation("Дверь ДГ \"Классика\" 900х2000", "Сборка", 290);
        plinth = db.addOperation("Плинтус 50%_40х3000", "Строжка", 3.1);
        bare = db.scalar(QString("insert into accounts_dep.oper(vid, naimen, i_id, cena_new) select vid, 1, i_id, 7.5 "
                                 "from accounts_dep.oper where id=%1 returning id").arg(shield)).toInt();
    }
};

// Types text into a cell of the grid as a user would and leaves the cell with a key.
inline void typeIntoCell(platform::EditGrid *grid, int row, int column, const QString &text,
                         Qt::Key leave = Qt::Key_Tab)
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

// The texts of one column of a grid, top to bottom.
inline QStringList column(platform::EditGrid *grid, int c)
{
    QStringList texts;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        texts << grid->cellText(r, c);
    return texts;
}

// An operation's norm rows as stored: "norm/price/bonus", by norm.
inline QString norms(const testing::TestDatabase &db, int oper)
{
    return db.scalar(QString("select string_agg(concat_ws('/', norma, price, prize), ' ' order by norma, id) "
                             "from accounts_dep.norm where o_id=%1").arg(oper)).toString();
}

} // namespace refbooks_testing

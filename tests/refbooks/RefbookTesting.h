// What the reference book tests share: a list opened from a menu item, a small catalogue of operations, and the
// norms grid typed into.
#pragma once

#include "EditGrid.h"
#include "ScreenHarness.h"
#include "ScreenTesting.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

namespace refbooks_testing {

// Opens the list F from a menu item and runs script while it is shown.
template <typename F>
void fromMenu(testing::ScreenHarness &app, QAction *item, std::function<void(F *)> script)
{
    testing::whileShown<F>(app, [item] { item->trigger(); }, std::move(script));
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

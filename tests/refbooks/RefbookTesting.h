// What the reference book tests share: the journal logged in with full rights, windows run under a script,
// and reading and choosing rows of a grid.
#pragma once

#include "AccessRoles.h"
#include "AppHarness.h"
#include "DbGrid.h"
#include "Unit1.h"

#include <QAbstractButton>
#include <QTest>

namespace refbooks_testing {

// Runs script while the modal window F that open() shows is up.
template <typename F>
void whileShown(testing::AppHarness &app, const std::function<void()> &open, std::function<void(F *)> script)
{
    app.dialogs->onModal<F>(std::move(script));
    open();
}

// Logs in with full rights and runs script while the journal is shown.
inline void inJournal(testing::AppHarness &app, std::function<void(TForm1 *)> script)
{
    app.login(FullCodes[1], std::move(script));
}

// Opens the list F from the journal's menu item and runs script while it is shown.
template <typename F>
void fromMenu(testing::AppHarness &app, QAction *item, std::function<void(F *)> script)
{
    whileShown<F>(app, [item] { item->trigger(); }, std::move(script));
}

inline void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// The texts a grid shows in one column, top to bottom.
inline QStringList shown(const platform::DbGrid *grid, const QString &field)
{
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts << grid->cellText(row, field);
    return texts;
}

inline QStringList titles(const platform::DbGrid *grid)
{
    QStringList texts;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        texts << grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return texts;
}

// Puts the grid's cursor on the first row showing text in the field, as a click on it would.
inline bool choose(platform::DbGrid *grid, const QString &field, const QString &text)
{
    const int row = shown(grid, field).indexOf(text);
    if (row < 0)
        return false;
    grid->setCurrentIndex(grid->model()->index(row, 0));
    return true;
}

inline void key(QWidget *w, Qt::Key k)
{
    QTest::keyClick(w, k);
}

} // namespace refbooks_testing

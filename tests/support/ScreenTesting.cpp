/*
 * Drives widgets through QTest as a user's keyboard and mouse would, and reads what a DbGrid
 * displays, column by column or header by header.
 */
#include "ScreenTesting.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace testing {

void typeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void setBox(QLineEdit *box, const QString &text)
{
    box->clear();
    typeText(box, text);
}

void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

void doubleClick(QWidget *w, const QPoint &at)
{
    // The single click before the double-click gives the press sequence a real mouse produces.
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
}

void doubleClickRow(QAbstractItemView *grid, int row)
{
    // The double-click lands on the centre of the row's first-column cell, in viewport
    // coordinates.
    doubleClick(grid->viewport(), grid->visualRect(grid->model()->index(row, 0)).center());
}

QWidget *focusOnReturn(QWidget *window)
{
    window->activateWindow();
    // Null when the window does not become active within QTest's default wait.
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    return QApplication::focusWidget();
}

QStringList shown(const platform::DbGrid *grid, const QString &field)
{
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts << grid->cellText(row, field);
    return texts;
}

QStringList titles(const platform::DbGrid *grid)
{
    QStringList texts;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        texts << grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return texts;
}

bool choose(platform::DbGrid *grid, const QString &field, const QString &text)
{
    // indexOf gives the first match, so with duplicate texts the topmost row is chosen, and -1
    // when none shows the text.
    const int row = shown(grid, field).indexOf(text);
    if (row < 0)
        return false;
    grid->setCurrentIndex(grid->model()->index(row, 0));
    return true;
}

} // namespace testing

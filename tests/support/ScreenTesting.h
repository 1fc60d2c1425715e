// What the screen tests do with a screen's widgets: type, click, and read what a grid shows.
#pragma once

#include "DbGrid.h"

#include <QPoint>
#include <QStringList>

class QLineEdit;

namespace testing {

// Types text one character at a time (works for Cyrillic, unlike keyClicks).
void typeText(QWidget *w, const QString &text);
// Empties the box and types text into it.
void setBox(QLineEdit *box, const QString &text);
// A left click in the middle of the widget (a button, a box), as the mouse gives it.
void click(QWidget *w);
// A double-click as the mouse gives it: a click first, then the double-click.
void doubleClick(QWidget *w, const QPoint &at);
void doubleClickRow(QAbstractItemView *grid, int row);

// Activates the window again, as the window manager does once a window over it has closed, and gives the widget
// that then has the keyboard focus.
QWidget *focusOnReturn(QWidget *window);

// The texts a grid shows in one column, top to bottom.
QStringList shown(const platform::DbGrid *grid, const QString &field);
// The grid's column titles, left to right.
QStringList titles(const platform::DbGrid *grid);
// Puts the grid's cursor on the first row showing text in the field, as a click on it would; false when none does.
bool choose(platform::DbGrid *grid, const QString &field, const QString &text);

} // namespace testing

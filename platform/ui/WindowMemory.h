// Size, position and grid column widths of the program's windows, kept per workstation in a settings file.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

namespace platform::WindowMemory {

// The settings file in the user's configuration folder.
QString defaultFile();
// From now on every screen comes back where, and as large as, it was last closed, with its grids' column
// widths; the file is written whenever a screen closes.
void install(const QString &file);
// Stops remembering (tests).
void uninstall();

// What one window keeps.
void save(QWidget *window);
void restore(QWidget *window);

// The saved frame moved (and shrunk where it must be) onto the screen it overlaps most, or onto the first
// screen when it overlaps none: a window left on a monitor that is gone comes back into view.
QRect onScreen(const QRect &saved, const QList<QRect> &screens);

} // namespace platform::WindowMemory

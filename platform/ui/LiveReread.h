// Re-reading a screen's lists after other workstations changed them, without disturbing the user.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>

namespace platform {

class Dataset;
class DbGrid;
class Form;

// Whether the screen is the one the user works in: no editor or list has been opened over it.
bool isTopScreen(const Form *screen);

// Runs reread (which reopens the grid's dataset, and others with it) keeping the grid's current row, found
// again by its key field (by its number when that row is gone), and the grid's scroll position.
void keepingPlace(DbGrid &grid, const QString &keyField, const std::function<void()> &reread);

// Reopens the dataset and goes back to the row whose key field holds key, or to the row of the same number
// when that row is gone.
void reopenAt(Dataset &dataset, const QString &keyField, const QVariant &key);

} // namespace platform

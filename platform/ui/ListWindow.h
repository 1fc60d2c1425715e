// What the list windows share: their buttons and search box, search as you type, and the picker opening.
#pragma once

#include "Dataset.h"
#include "ListForm.h"

#include <QList>
#include <functional>

class QKeyEvent;
class QPushButton;
class QWidget;

namespace platform {

class DbGrid;

// The keys of a list of records, as its buttons: Insert adds, Enter (and F2) changes, Delete deletes; a
// button the role has switched off does nothing but tell refused, when given, which button it was. True when
// the key was one of them (with no modifier).
bool pressRecordKey(const QKeyEvent &key, QPushButton *add, QPushButton *change, QPushButton *remove,
                    const std::function<void(const QPushButton *)> &refused = {});

// Lays the window out: the grid on top; below it the search box Edit1, Button1 "Добавить",
// Button2 "Изменить", Button3 "Удалить", the extra widgets, and the returned cancel button "Выход".
// Button1 is the default button; a double-click on the grid clicks Button2.
QPushButton *buildListWindow(ListForm *list, DbGrid *grid, const QList<QWidget *> &extras = {});

// Which keys of the search box act only on the list.
enum class SearchKeys {
    // Up and Down move the list's cursor; every other key edits the text as usual.
    ArrowsMoveList,
    // Up and Down move the list's cursor; keys that would only move or delete inside the text
    // (Left, Right, Home, End, Delete, ...) do nothing. Typing, Backspace, the clipboard keys,
    // Enter, Esc and Tab work as usual.
    ArrowsMoveListOthersIgnored,
};

// Search as you type in Edit1: an empty text shows every row, any other text the rows whose
// field matches it (literally, letter case ignored).
void connectSearch(ListForm *list, Dataset &dataset, const QString &field, FieldFilter::Match match,
                   SearchKeys keys);

// Shows the list as the picker of an editor: mode in Tag, the dataset opened, Button2 "Выбрать" as the
// default button, Button1 and Button3 hidden, the search box shown and cleared. On return the buttons'
// default state and the search box's visibility are what they were before, the search box is empty, the
// filter off and the dataset closed.
void openPicker(ListForm *list, int mode, Dataset &dataset, std::function<void(const Dataset &)> onPick);

// "Выбрать": hands the current row to the picker's caller when there is one, then closes the list.
void pickAndClose(ListForm *list, const Dataset &dataset);

// Gives the search box the focus when it is shown (the lists' activation).
void focusSearch(ListForm *list);

} // namespace platform

/*
 * Lays out the list windows and wires their keys. buildListWindow creates the ListForm's buttons
 * and search box around a grid. connectSearch filters the dataset as Edit1 changes and installs
 * SearchKeyFilter, so Up and Down move the dataset's cursor. pressRecordKey maps Insert, Enter, F2
 * and Delete onto the record buttons. openPicker runs a list modally in picker mode and restores
 * the buttons and search box afterwards, and pickAndClose hands the current row to onPick.
 */
#include "ListWindow.h"

#include "DbGrid.h"
#include "Form.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

namespace {

// Edit1's key-down handling: Up and Down move the list, and in the stricter mode the keys that would
// only act inside the text are dropped.
class SearchKeyFilter : public QObject {
public:
    SearchKeyFilter(QObject *parent, Dataset &dataset, SearchKeys keys)
        : QObject(parent), dataset_(dataset), keys_(keys) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Events other than key presses go to the base handling.
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Up) {
            // Up and Down are consumed, so the box never sees them and only the dataset cursor
            // moves.
            dataset_.prior();
            return true;
        }
        if (key->key() == Qt::Key_Down) {
            dataset_.next();
            return true;
        }
        // In ArrowsMoveList every other key passes. In the stricter mode a key passes only when
        // editsText accepts it. For example, Left has no printable text and no standard match, so
        // it is swallowed, while "a" passes.
        return keys_ == SearchKeys::ArrowsMoveListOthersIgnored && !editsText(key);
    }

private:
    static bool editsText(QKeyEvent *key)
    {
        switch (key->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return true;
        default:
            break;
        }
        // Matched through the platform's standard bindings, so the clipboard, undo and select-all
        // shortcuts still reach the box.
        for (QKeySequence::StandardKey k : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                                            QKeySequence::Undo, QKeySequence::Redo, QKeySequence::SelectAll})
            if (key->matches(k))
                return true;
        const QString text = key->text();
        return !text.isEmpty() && text.at(0).isPrint();
    }

    Dataset &dataset_;
    SearchKeys keys_;
};

} // namespace

bool pressRecordKey(const QKeyEvent &key, QPushButton *add, QPushButton *change, QPushButton *remove,
                    const std::function<void(const QPushButton *)> &refused)
{
    // Any modifier other than keypad leaves the key to the caller; Shift+Delete, for example,
    // returns false.
    if (key.modifiers() & ~Qt::KeypadModifier)
        return false;
    QPushButton *button = nullptr;
    switch (key.key()) {
    case Qt::Key_Insert:
        button = add;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        button = change;
        break;
    case Qt::Key_Delete:
        button = remove;
        break;
    default:
        return false;
    }
    // A disabled button is not clicked; refused, when given, learns which one it was. The key
    // counts as handled either way. The button the key selects must be non-null.
    if (button->isEnabled())
        button->click();
    else if (refused)
        refused(button);
    return true;
}

QPushButton *buildListWindow(ListForm *list, DbGrid *grid, const QList<QWidget *> &extras)
{
    list->Button1 = new QPushButton("Добавить");
    list->Button2 = new QPushButton("Изменить");
    list->Button3 = new QPushButton("Удалить");
    list->Edit1 = new QLineEdit;
    auto *exit = new QPushButton("Выход");
    // No button is auto-default, so focusing any of them leaves Button1 as the default.
    for (QPushButton *b : {list->Button1, list->Button2, list->Button3, exit})
        b->setAutoDefault(false);
    list->Button1->setDefault(true);
    QObject::connect(exit, &QPushButton::clicked, list, &QDialog::reject);
    // In picker mode Button2 reads "Выбрать", so a double-click picks the row.
    QObject::connect(grid, &DbGrid::rowDoubleClicked, list->Button2, &QPushButton::click);

    auto *buttons = new QHBoxLayout;
    // A stretch factor of 1 gives the search box the spare width.
    buttons->addWidget(list->Edit1, 1);
    buttons->addWidget(list->Button1);
    buttons->addWidget(list->Button2);
    buttons->addWidget(list->Button3);
    for (QWidget *w : extras)
        buttons->addWidget(w);
    buttons->addSpacing(24);
    buttons->addWidget(exit);

    auto *layout = new QVBoxLayout(list);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    return exit;
}

void connectSearch(ListForm *list, Dataset &dataset, const QString &field, FieldFilter::Match match, SearchKeys keys)
{
    // The dataset is captured by reference and must outlive the list's connection; field and match
    // are copied.
    QObject::connect(list->Edit1, &QLineEdit::textChanged, list, [&dataset, field, match](const QString &text) {
        // Empty text turns filtering off rather than filtering for an empty value.
        if (text.isEmpty()) {
            dataset.setFiltered(false);
            return;
        }
        dataset.setFilter({{field, match, text}});
        dataset.setFiltered(true);
    });
    list->Edit1->installEventFilter(new SearchKeyFilter(list->Edit1, dataset, keys));
}

void openPicker(ListForm *list, int mode, Dataset &dataset, std::function<void(const Dataset &)> onPick)
{
    // State is captured before picker mode changes it, and restored after showModal returns.
    const bool searchShown = list->Edit1->isVisibleTo(list);
    const bool addWasDefault = list->Button1->isDefault();
    list->Tag = mode;
    list->onPick = std::move(onPick);
    dataset.open();
    list->Button2->setText("Выбрать");
    list->Button2->setDefault(true);
    list->Button1->setVisible(false);
    list->Button3->setVisible(false);
    list->Edit1->setVisible(true);
    // Once connectSearch is wired, clearing emits textChanged with empty text, which turns the
    // filter off before the list shows.
    list->Edit1->clear();
    showModal(list);
    list->Button2->setDefault(false);
    list->Button1->setDefault(addWasDefault);
    // The picker's search goes with it: the box and the list agree when the list opens next.
    list->Edit1->clear();
    list->Edit1->setVisible(searchShown);
    dataset.close();
}

void pickAndClose(ListForm *list, const Dataset &dataset)
{
    // onPick is skipped when the dataset has no rows or no caller set one; the list closes in any
    // case.
    if (!dataset.isEmpty() && list->onPick)
        list->onPick(dataset);
    list->close();
}

void focusSearch(ListForm *list)
{
    // isVisibleTo checks against the list itself, so this works even before the list is on screen.
    if (list->Edit1->isVisibleTo(list))
        list->Edit1->setFocus();
}

} // namespace platform

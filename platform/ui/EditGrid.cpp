/*
 * Binds an EditableTable to a table view for cell-by-cell editing. EditGridModel turns the table's
 * fields and values into cells, sends typed text to setText and records a refusal that the
 * delegate and grid later take with takeRefusal. EditGridDelegate records the open editor in the
 * grid and turns Tab, the arrows, Enter and Escape into commits followed by grid moves. EditGrid
 * posts a row in currentChanged when the cursor leaves it and re-reads the table through
 * scheduleRefresh on the next event-loop pass. tableReset then puts the cursor back on the cell
 * recorded in restoreKey_, restoreNew_ and restoreColumn_.
 */
#include "EditGrid.h"

#include "DbGrid.h"
#include "Messages.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace platform {

void EditGridModel::setTable(EditableTable *table)
{
    beginResetModel();
    if (table_)
        disconnect(table_, nullptr, this, nullptr);
    table_ = table;
    if (table) {
        connect(table, &EditableTable::rowsReset, this, [this] {
            beginResetModel();
            endResetModel();
        });
        connect(table, &EditableTable::rowChanged, this, [this](int row) {
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
            // The row's header is refreshed with its cells, since its star mark comes from isNew.
            emit headerDataChanged(Qt::Vertical, row, row);
        });
    }
    endResetModel();
}

void EditGridModel::setMarkedRow(int row)
{
    const int old = markedRow_;
    markedRow_ = row;
    // Both the row losing the marker and the one gaining it are redrawn; -1 or a row past the
    // count is skipped.
    for (int r : {old, row})
        if (r >= 0 && r < rowCount())
            emit headerDataChanged(Qt::Vertical, r, r);
}

int EditGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !table_ ? 0 : table_->rowCount();
}

int EditGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !table_ ? 0 : int(table_->fields().size());
}

QVariant EditGridModel::data(const QModelIndex &index, int role) const
{
    if (!table_ || !index.isValid())
        return {};
    const EditField &field = table_->fields()[index.column()];
    const QVariant v = table_->value(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        // Decimal columns pass a double type and the others a long long, so displayText shows
        // decimal text as a number with the workstation's separator.
        return field.format ? field.format(v)
                            : displayText(v, QMetaType(field.kind == EditField::Kind::Decimal ? QMetaType::Double
                                                                                             : QMetaType::LongLong));
    case Qt::EditRole:
        // The exact stored value, whatever the display rounds away.
        return v.isNull() ? QString() : v.toString().replace('.', QLocale().decimalPoint());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool EditGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!table_ || !index.isValid() || role != Qt::EditRole)
        return false;
    // setText answers with an empty string when it accepts the text and with the message
    // otherwise.
    const QString refusal = table_->setText(index.row(), index.column(), value.toString());
    if (refusal.isEmpty())
        return true;
    // The flag outlives this call, so the delegate, commitEdit or currentChanged can learn of the
    // refusal after the editor is closed.
    refused_ = true;
    errorBox(refusal);
    return false;
}

Qt::ItemFlags EditGridModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}

QVariant EditGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!table_)
        return {};
    if (orientation == Qt::Vertical) {
        if (role != Qt::DisplayRole)
            return {};
        if (section == markedRow_)
            return QString("▶");
        return table_->isNew(section) ? QString("*") : QString();
    }
    if (section >= table_->fields().size())
        return {};
    if (role == Qt::DisplayRole)
        return table_->fields()[section].title;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

// Remembers the open editor. Enter and Escape take what is typed and go on to the window, where they press
// its default or cancel button. Tab, Shift+Tab, Up and Down take what is typed and move the grid's cursor,
// the keyboard staying with the grid; a refused text keeps the cursor in its cell.
class EditGridDelegate : public QStyledItemDelegate {
public:
    explicit EditGridDelegate(EditGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        grid_->editor_ = editor;
        return editor;
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (!editor || event->type() != QEvent::KeyPress)
            return QStyledItemDelegate::eventFilter(object, event);
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Escape also keeps the typed text rather than dropping it, and returning false lets
            // the key be delivered on instead of being swallowed here.
            emit commitData(editor);
            emit closeEditor(editor, NoHint);
            return false;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Tab, Up and Down count only without modifiers, Backtab always and Tab also with
            // Shift; anything else, such as Ctrl+Down, gets the default handling.
            if (key->key() != Qt::Key_Backtab && key->modifiers() != Qt::NoModifier &&
                !(key->key() == Qt::Key_Tab && key->modifiers() == Qt::ShiftModifier))
                break;
            emit commitData(editor);
            emit closeEditor(editor, NoHint);
            // A refused text keeps the cursor in its cell; otherwise the key is replayed on the
            // grid so its Tab and Down rules apply, and returning true stops the base delegate's
            // own move.
            if (!grid_->model_.takeRefusal()) {
                QKeyEvent move(QEvent::KeyPress, key->key(), key->modifiers());
                grid_->keyPressEvent(&move);
            }
            return true;
        default:
            break;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    EditGrid *grid_;
};

EditGrid::EditGrid(QWidget *parent) : QTableView(parent), model_(this)
{
    setModel(&model_);
    setItemDelegate(new EditGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // No editing on a click of the current cell: the view would then ignore typing until the time of a
    // double-click has passed, and the first keys typed after the click would be lost.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    // Rows keep a fixed height of one text line plus padding, and the row header is just wide
    // enough for the marker.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance("▶") + 12);
    horizontalHeader()->setHighlightSections(false);
    // A re-read drops the open editor with the rows.
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] { editor_ = nullptr; });
}

void EditGrid::setTable(EditableTable *table)
{
    if (EditableTable *old = model_.table())
        disconnect(old, nullptr, this, nullptr);
    // The model connects to rowsReset before the grid does, so on a reset the rows are re-read
    // first and tableReset then places the cursor in them.
    model_.setTable(table);
    if (table) {
        connect(table, &EditableTable::rowsReset, this, &EditGrid::tableReset);
        tableReset();
    }
}

void EditGrid::tableReset()
{
    EditableTable *t = table();
    if (t->rowCount() == 0) {
        // Nothing to edit yet: a new row to type into, as entering a column of an empty table starts one.
        restoreNew_ = true;
        // With restoreNew_ set, the next tableReset puts the cursor on the last row, the one
        // appended here.
        t->appendRow();
        return;
    }
    // A key no longer held, or a null one, gives a negative row and falls back to row 0; the
    // column is clamped, so 5 with three columns gives 2.
    int row = restoreNew_ ? t->rowCount() - 1 : t->rowOfKey(restoreKey_);
    if (row < 0)
        row = 0;
    restoreNew_ = false;
    // restoring_ keeps currentChanged from taking this move as leaving a cell, which would save
    // again and schedule another re-read.
    restoring_ = true;
    setCurrentIndex(model_.index(row, std::clamp(restoreColumn_, 0, model_.columnCount() - 1)));
    restoring_ = false;
}

bool EditGrid::commitEdit()
{
    // Without an open editor, only a refusal already recorded, such as one made as the editor lost
    // focus, is reported.
    if (QWidget *editor = editor_) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    return !model_.takeRefusal();
}

void EditGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor == editor_)
        editor_ = nullptr;
    QTableView::closeEditor(editor, hint);
}

bool EditGrid::saveAll()
{
    if (!commitEdit())
        return false;
    EditableTable *t = table();
    if (!t)
        return true;
    // Every row is checked before any is posted, so an incomplete row stops the save with nothing
    // written.
    for (int row = 0; row < t->rowCount(); ++row)
        if (refuseIncomplete(row))
            return false;
    for (int row = 0; row < t->rowCount(); ++row)
        t->post(row);
    return true;
}

bool EditGrid::refuseIncomplete(int row)
{
    const QString missing = table()->missingValues(row);
    if (missing.isEmpty())
        return false;
    errorBox(missing);
    setCurrentIndex(model_.index(row, std::max(0, table()->firstEmptyColumn(row))));
    setFocus();
    return true;
}

QString EditGrid::cellText(int row, int column) const
{
    return model_.data(model_.index(row, column), Qt::DisplayRole).toString();
}

void EditGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous); // takes what the editor of the previous cell holds
    model_.setMarkedRow(current.row());
    model_.takeRefusal(); // a refusal concerns the cell the cursor has left
    // Placements by tableReset, the first placement with no previous cell and a grid without a
    // table save nothing.
    if (restoring_ || !previous.isValid() || !table())
        return;
    guarded([&] { leaveCell(previous.row(), current); });
}

void EditGrid::leaveCell(int row, const QModelIndex &target)
{
    EditableTable &t = *table();
    if (t.isNew(row) && !t.missingValues(row).isEmpty())
        return; // written once its last empty cell is filled
    // A changed row is posted at once; an untouched new row is dropped by the re-read only when
    // the cursor goes to another row.
    if (t.isModified(row)) {
        t.post(row);
        scheduleRefresh();
    } else if (t.isNew(row) && target.row() != row) {
        scheduleRefresh(); // the untouched new row goes away
    }
}

void EditGrid::scheduleRefresh()
{
    if (refreshPending_)
        return;
    refreshPending_ = true;
    // Re-reading resets the rows; done while the view is in the middle of moving its cursor it would pull
    // the cell away under it, so it waits for the event loop.
    QTimer::singleShot(0, this, [this] {
        refreshPending_ = false;
        EditableTable *t = table();
        if (!t)
            return;
        // The cell is recorded once the view has settled, so tableReset finds the same row by key,
        // or the new row, after the re-read.
        const QModelIndex current = currentIndex();
        restoreColumn_ = current.isValid() ? current.column() : 0;
        restoreNew_ = current.isValid() && t->isNew(current.row());
        restoreKey_ = current.isValid() ? t->key(current.row()) : QVariant();
        // Keys typed before the re-read went into the cell editor; they stay in it.
        const bool focused = hasFocus() || isAncestorOf(QApplication::focusWidget());
        QPointer<QLineEdit> typing = qobject_cast<QLineEdit *>(editor_.data());
        const QString typed = typing ? typing->text() : QString();
        const int typedCursor = typing ? typing->cursorPosition() : 0;
        // Taken before posting, to tell whether an untouched new row sits below the cursor's row.
        const int last = t->rowCount() - 1;
        guarded([&] {
            // The re-read saves what the current row holds first.
            if (current.isValid())
                t->post(current.row());
            // An untouched new row other than the current one is discarded; otherwise the table is
            // re-read.
            if (last >= 0 && last != current.row() && t->isNew(last) && !t->isModified(last))
                t->discard(last);
            else
                t->refresh();
        });
        // The reset closed the editor; a new one on the restored cell gets the typed text and
        // caret back, so typing goes on.
        if (typing && !typing->isVisible() && currentIndex().isValid()) {
            edit(currentIndex());
            if (auto *editor = qobject_cast<QLineEdit *>(editor_.data())) {
                editor->setText(typed);
                editor->setCursorPosition(typedCursor);
            }
        }
        if (focused && !hasFocus() && !isAncestorOf(QApplication::focusWidget()))
            setFocus();
    });
}

void EditGrid::moveByTab(bool forward)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    const int lastColumn = model_.columnCount() - 1;
    int row = current.row();
    int column = current.column() + (forward ? 1 : -1);
    // Past the last column Tab goes to column 0 of the next row, or appends one on the last row:
    // with three columns and three rows, Tab on (2, 2) calls appendRowBelow(0).
    if (column > lastColumn) {
        if (row == model_.rowCount() - 1) {
            appendRowBelow(0);
            return;
        }
        ++row;
        column = 0;
    } else if (column < 0) {
        if (row == 0)
            return;
        --row;
        column = lastColumn;
    }
    setCurrentIndex(model_.index(row, column));
}

void EditGrid::appendRowBelow(int column)
{
    EditableTable *t = table();
    const int row = currentRow();
    if (t->isNew(row) && !t->isModified(row))
        return; // already on a blank new row
    // A refused edit or an incomplete row stops before anything is saved.
    if (!commitEdit() || refuseIncomplete(row))
        return;
    // A false result from guarded stops the append with the cursor unmoved.
    if (!guarded([&] { t->post(row); }))
        return;
    // The re-read then puts the cursor on the new last row in the given column.
    restoreNew_ = true;
    restoreColumn_ = column;
    t->appendRow();
    scheduleRefresh();
}

void EditGrid::keyPressEvent(QKeyEvent *event)
{
    EditableTable *t = table();
    const QModelIndex current = currentIndex();
    if (!t || !current.isValid()) {
        QTableView::keyPressEvent(event);
        return;
    }
    const bool tab = event->key() == Qt::Key_Tab && event->modifiers() == Qt::NoModifier;
    // Shift+Tab may arrive as Backtab or as Tab with Shift, so both count.
    const bool backtab = event->key() == Qt::Key_Backtab ||
                         (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ShiftModifier);
    const bool belowLast = event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier &&
                           current.row() == t->rowCount() - 1;
    if (tab || backtab) {
        event->accept();
        moveByTab(tab);
    } else if (belowLast) {
        event->accept();
        appendRowBelow(current.column());
    } else {
        QTableView::keyPressEvent(event);
    }
}

} // namespace platform

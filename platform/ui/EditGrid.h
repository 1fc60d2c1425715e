// A grid that edits the rows of an EditableTable in place: a row is saved as soon as the cursor leaves the
// cell that was changed (a new row once all its cells are filled), and the grid appends a new row when the
// cursor moves below the last one, by Down or by Tab. Typing, Tab and the arrows go on from cell to cell
// while rows are saved and re-read. Enter and Escape end the typing in a cell and reach the window.
#pragma once

#include "EditableTable.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>

#include <utility>

namespace platform {

class EditGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit EditGridModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    void setTable(EditableTable *table);
    EditableTable *table() const { return table_; }
    // The row the row indicator points at.
    void setMarkedRow(int row);
    // Whether a text offered to the current cell was refused (its message has been shown); forgets it.
    bool takeRefusal() { return std::exchange(refused_, false); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QPointer<EditableTable> table_;
    int markedRow_ = -1;
    bool refused_ = false;
};

class EditGrid : public QTableView {
    Q_OBJECT
public:
    explicit EditGrid(QWidget *parent = nullptr);

    void setTable(EditableTable *table);
    EditableTable *table() const { return model_.table(); }
    EditGridModel &gridModel() { return model_; }
    int currentRow() const { return currentIndex().row(); }
    // The cell editor open now, or null.
    QWidget *cellEditor() const { return editor_; }

    // Takes what is typed into the open cell editor; false when the text was refused, now or as the
    // editor lost the focus to whatever called this.
    bool commitEdit();
    // Takes what is typed and saves every changed row. False, with the message shown and the cursor on the
    // empty cell, while a new row still has empty cells; a database error escapes to the caller.
    bool saveAll();
    // The text the grid shows in a cell (tests, printing).
    QString cellText(int row, int column) const;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class EditGridDelegate;
    void leaveCell(int row, const QModelIndex &target);
    void tableReset();
    // Re-reads the table after a save, once control is back in the event loop, keeping the cursor's cell,
    // the keyboard focus and what is being typed into the cell.
    void scheduleRefresh();
    // Tab and Shift+Tab: the next or previous cell, row by row; Tab after the last cell appends a row.
    void moveByTab(bool forward);
    // Saves the current row and starts a new one below the last, the cursor in the column given.
    void appendRowBelow(int column);
    // Shows why a changed new row cannot be written yet and puts the cursor on its first empty cell.
    bool refuseIncomplete(int row);

    EditGridModel model_;
    QPointer<QWidget> editor_;
    // Where the cursor goes after the rows are re-read: the saved row with this key, or the new row.
    QVariant restoreKey_;
    bool restoreNew_ = false;
    int restoreColumn_ = 0;
    bool restoring_ = false;
    bool refreshPending_ = false;
};

} // namespace platform

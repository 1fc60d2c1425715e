// A read-only grid over a dataset: columns by field, the grid's row and the record number in step.
#pragma once

#include "Dataset.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QColor>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <optional>

namespace platform {

class Dataset;

struct GridColumn {
    QString field;
    QString title;
    int width = -1; // pixels; -1 leaves the grid's default
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool visible = true;
    // Turns a stored value into the shown text; empty uses the standard display.
    std::function<QString(const QVariant &)> format;
    // Looks of the whole column; a cell styler may still change single cells.
    std::optional<QColor> color;      // font colour of the values
    std::optional<QColor> background; // background of the values
    bool bold = false;                // bold values
    std::optional<QColor> titleColor; // font colour of the title
};

// How one cell is drawn differently from the default.
struct CellStyle {
    std::optional<QColor> foreground;
    std::optional<bool> bold;
    std::optional<QColor> background;
};

// The standard text of a stored value: dates day first, numbers with the workstation's separator, texts
// exactly as stored. columnType is the type of the column the value comes from: decimals arrive as exact
// text and are shown as numbers when the column is a numeric one.
QString displayText(const QVariant &value, QMetaType columnType = {});

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(QObject *parent = nullptr);

    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return dataset_; }
    void setColumns(QList<GridColumn> columns);
    const QList<GridColumn> &columns() const { return columns_; }
    // Replaces one column; its cells and title are drawn anew.
    void setColumn(int index, GridColumn column);
    // Called for every cell drawn: (dataset, row, field) -> style.
    void setCellStyler(std::function<CellStyle(const Dataset &, int, const QString &)> styler);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QPointer<Dataset> dataset_;
    QList<GridColumn> columns_;
    std::function<CellStyle(const Dataset &, int, const QString &)> styler_;
    QList<QMetaObject::Connection> connections_;
};

class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget *parent = nullptr);

    // Binds the grid to a dataset (its data source); the columns stay.
    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return model_.dataset(); }
    void setColumns(QList<GridColumn> columns);
    // Changes one column while the grid shows its rows (colours, visibility, width).
    void setColumn(int index, GridColumn column);
    const GridColumn &column(int index) const { return model_.columns().at(index); }
    void setCellStyler(std::function<CellStyle(const Dataset &, int, const QString &)> styler);
    DatasetModel &gridModel() { return model_; }

    // Asks for the width of its visible columns and a vertical scroll bar: the window opens that wide where
    // the screen allows; narrower, the grid scrolls its columns.
    void fitWidthToColumns();
    // The size the grid asks for when its window opens (a dimension of 0 leaves the toolkit's); the window may
    // be made smaller, down to a few rows and columns, and the grid scrolls.
    void setPreferredSize(const QSize &size);
    void setPreferredHeight(int height) { setPreferredSize({preferred_.width(), height}); }
    QSize sizeHint() const override;

    // The text the grid shows in a cell of the current binding (tests, printing).
    QString cellText(int row, const QString &field) const;

signals:
    // A double-click anywhere on the grid's cells area, on a row or below the last one: the current row is
    // meant.
    void rowDoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // A cell too narrow for its text shows the whole text as its tip.
    bool viewportEvent(QEvent *event) override;

private:
    void followDataset(int row);
    void applyColumnLayout();
    void applyColumnLayout(int column);

    DatasetModel model_;
    QMetaObject::Connection currentConnection_;
    QSize preferred_{0, 0};
};

} // namespace platform

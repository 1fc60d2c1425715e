/*
 * Shows a Dataset's rows in a read-only table view. DatasetModel makes each cell from a GridColumn
 * (field, format, colours, width) and an optional styler called per cell, and it relays the
 * dataset's reset and append signals as model resets and row insertions. DbGrid owns the model and
 * keeps its current row and the dataset's current row in step both ways. It lays out column widths
 * and visibility and shows a tooltip only for text cut off by its cell. displayText gives the
 * default printed form of a value, and CellDelegate keeps a cell's own colour readable on the
 * selected row.
 */
#include "DbGrid.h"

#include "Dataset.h"

#include <QDate>
#include <QDateTime>
#include <QHelpEvent>
#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Draws cells; a cell of its own colour keeps it on the selected row, over a pale mark of the selection,
// so that what the colour says (an entry accepted or not) stays readable there.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base fills the option first, so only the colours of a selected cell that has its own
        // foreground are changed here.
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant colour = index.data(Qt::ForegroundRole);
        if (!colour.isValid() || !(option->state & QStyle::State_Selected))
            return;
        const QColor highlight = option->palette.color(QPalette::Highlight);
        // Three quarters white, one quarter highlight: a highlight of (0, 120, 215) becomes (191,
        // 221, 245).
        const QColor pale((highlight.red() + 3 * 255) / 4, (highlight.green() + 3 * 255) / 4,
                          (highlight.blue() + 3 * 255) / 4);
        option->palette.setColor(QPalette::Highlight, pale);
        option->palette.setColor(QPalette::HighlightedText, colour.value<QColor>());
    }
};

} // namespace

namespace {

// A number as the workstation writes it, to 15 significant digits and never in exponent form: a clerk
// reads "0,00000001", and an editor prefilled with the text must be able to take it back.
QString plainNumber(double d)
{
    const QLocale locale;
    const QString shown = locale.toString(d, 'g', 15);
    if (!shown.contains(locale.exponential(), Qt::CaseInsensitive))
        return shown;
    // Enough decimals for 15 significant digits. For 1e-8, log10 gives -8, so 22 decimals, and the
    // chopped zeros leave "0,00000001". Zero never reaches this line, since the 'g' form of zero
    // has no exponent.
    const int decimals = std::clamp(14 - int(std::floor(std::log10(std::abs(d)))), 0, 340);
    QString full = locale.toString(d, 'f', decimals);
    // Zeros are chopped only after a decimal point, so the zeros of a whole number such as 1e20
    // stay.
    if (full.contains(locale.decimalPoint())) {
        while (full.endsWith(locale.zeroDigit()))
            full.chop(1);
        if (full.endsWith(locale.decimalPoint()))
            full.chop(locale.decimalPoint().size());
    }
    return full;
}

} // namespace

QString displayText(const QVariant &value, QMetaType columnType)
{
    // A null value of any type prints as an empty cell.
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString("dd.MM.yyyy");
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at exactly midnight prints as a date alone.
        return dt.time() == QTime(0, 0) ? dt.date().toString("dd.MM.yyyy") : dt.toString("dd.MM.yyyy hh:mm:ss");
    }
    case QMetaType::Double:
        return plainNumber(value.toDouble());
    case QMetaType::QString: {
        // Decimals arrive as exact text ("15.00"); show them as numbers with the workstation's separator.
        const QString s = value.toString();
        bool isNumber = false;
        const double d = s.toDouble(&isNumber);
        if (isNumber && isNumberType(columnType))
            return plainNumber(d);
        return s;
    }
    default:
        return value.toString();
    }
}

DatasetModel::DatasetModel(QObject *parent) : QAbstractTableModel(parent) {}

void DatasetModel::setDataset(Dataset *dataset)
{
    // The whole switch is one reset, and the old connections are dropped first, so a previous
    // dataset's signals no longer reach this model.
    beginResetModel();
    for (const QMetaObject::Connection &c : connections_)
        disconnect(c);
    connections_.clear();
    dataset_ = dataset;
    if (dataset) {
        connections_ << connect(dataset, &Dataset::rowsReset, this, [this] {
            beginResetModel();
            endResetModel();
        });
        // The dataset must pair each rowsAboutToBeAppended with a rowsAppended, since begin and
        // end insert calls must balance.
        connections_ << connect(dataset, &Dataset::rowsAboutToBeAppended, this,
                                [this](int first, int last) { beginInsertRows({}, first, last); });
        connections_ << connect(dataset, &Dataset::rowsAppended, this, [this] { endInsertRows(); });
    }
    endResetModel();
}

void DatasetModel::setColumns(QList<GridColumn> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

void DatasetModel::setColumn(int index, GridColumn column)
{
    // Index must name an existing column. No reset is done, so the view's selection and scroll
    // position stay, and only that column's cells and header are repainted.
    columns_[index] = std::move(column);
    if (rowCount() > 0)
        emit dataChanged(this->index(0, index), this->index(rowCount() - 1, index));
    emit headerDataChanged(Qt::Horizontal, index, index);
}

void DatasetModel::setCellStyler(std::function<CellStyle(const Dataset &, int, const QString &)> styler)
{
    beginResetModel();
    styler_ = std::move(styler);
    endResetModel();
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !dataset_ ? 0 : dataset_->recordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!dataset_ || !index.isValid() || index.column() >= columns_.size())
        return {};
    const GridColumn &col = columns_[index.column()];
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant v = dataset_->valueAt(index.row(), col.field);
        // A column's own format function replaces displayText entirely.
        return col.format ? col.format(v) : displayText(v, dataset_->fieldType(col.field));
    }
    case Qt::TextAlignmentRole:
        return int(col.alignment);
    case Qt::ForegroundRole:
    case Qt::FontRole:
    case Qt::BackgroundRole: {
        // The cell's own style first, then the column's.
        const CellStyle style = styler_ ? styler_(*dataset_, index.row(), col.field) : CellStyle{};
        if (role == Qt::ForegroundRole) {
            const std::optional<QColor> colour = style.foreground ? style.foreground : col.color;
            return colour ? QVariant(*colour) : QVariant();
        }
        if (role == Qt::BackgroundRole) {
            const std::optional<QColor> colour = style.background ? style.background : col.background;
            return colour ? QVariant(*colour) : QVariant();
        }
        const bool bold = style.bold.value_or(col.bold);
        // With no bold from either side the view's font applies. A styler that explicitly says
        // "not bold" still yields a font, so it overrides a bold column.
        if (!style.bold && !bold)
            return {};
        QFont f;
        f.setPointSizeF(8);
        f.setBold(bold);
        return f;
    }
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section >= columns_.size())
        return {};
    if (role == Qt::DisplayRole)
        return columns_[section].title;
    if (role == Qt::FontRole) {
        QFont f;
        f.setPointSizeF(8);
        f.setBold(true);
        return f;
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::ForegroundRole && columns_[section].titleColor)
        return *columns_[section].titleColor;
    return {};
}

DbGrid::DbGrid(QWidget *parent) : QTableView(parent), model_(this)
{
    setModel(&model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
    // Column widths are laid out for a compact 8-point face, as the screens were designed.
    QFont compact = font();
    compact.setPointSizeF(8);
    setFont(compact);
    horizontalHeader()->setFont(compact);
    // Four pixels of room over the compact font's height per row.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // The selected row stays marked when the grid loses focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);

    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        // The check on the current row keeps this and followDataset from answering each other in a
        // loop.
        if (Dataset *d = dataset(); d && current.isValid() && d->currentRow() != current.row())
            d->setCurrentRow(current.row());
    });
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
        // A reset loses the view's current index, so it is put back on the dataset's current row.
        if (Dataset *d = dataset())
            followDataset(d->currentRow());
    });
    setItemDelegate(new CellDelegate(this));
}

bool DbGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect cell = visualRect(index);
        // The cell's margins, as the style draws them.
        if (index.isValid() && fontMetrics().horizontalAdvance(text) + 8 > cell.width()) {
            QToolTip::showText(help->globalPos(), text, viewport(), cell);
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit rowDoubleClicked();
}

void DbGrid::setDataset(Dataset *dataset)
{
    // Read before the model is rebound, since afterwards the model always holds the new dataset.
    const bool rebinding = model_.dataset() != nullptr;
    // Only one dataset's currentRowChanged may drive the grid at a time.
    disconnect(currentConnection_);
    model_.setDataset(dataset);
    if (dataset) {
        currentConnection_ = connect(dataset, &Dataset::currentRowChanged, this, &DbGrid::followDataset);
        followDataset(dataset->currentRow());
    }
    // Another dataset under the same columns (the journal's shifts) keeps the widths the user dragged.
    if (!rebinding)
        applyColumnLayout();
}

void DbGrid::setColumns(QList<GridColumn> columns)
{
    model_.setColumns(std::move(columns));
    applyColumnLayout();
}

void DbGrid::setColumn(int index, GridColumn column)
{
    // A width the user dragged stays unless the column's own width changes.
    const bool resized = column.width != model_.columns()[index].width;
    model_.setColumn(index, std::move(column));
    if (resized)
        applyColumnLayout(index);
    else
        setColumnHidden(index, !model_.columns()[index].visible);
}

void DbGrid::setCellStyler(std::function<CellStyle(const Dataset &, int, const QString &)> styler)
{
    model_.setCellStyler(std::move(styler));
}

QString DbGrid::cellText(int row, const QString &field) const
{
    for (int c = 0; c < model_.columns().size(); ++c)
        if (model_.columns()[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return model_.data(model_.index(row, c), Qt::DisplayRole).toString();
    return {};
}

void DbGrid::fitWidthToColumns()
{
    // The frame on both sides and room for a vertical scroll bar, plus each visible column. The
    // preferred height is kept.
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < model_.columnCount(); ++c)
        if (!isColumnHidden(c))
            width += columnWidth(c);
    setPreferredSize({width, preferred_.height()});
}

void DbGrid::setPreferredSize(const QSize &size)
{
    preferred_ = size;
    updateGeometry();
}

QSize DbGrid::sizeHint() const
{
    QSize hint = QTableView::sizeHint();
    // A preferred size of 0 in either direction leaves QTableView's own hint for that direction.
    if (preferred_.width() > 0)
        hint.setWidth(preferred_.width());
    if (preferred_.height() > 0)
        hint.setHeight(preferred_.height());
    return hint;
}

void DbGrid::followDataset(int row)
{
    // Rows the view does not have, such as -1 on an empty dataset, leave the selection as it is.
    if (row < 0 || row >= model_.rowCount()) {
        return;
    }
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() == row)
        return;
    // Moving to another row keeps the column the user was in, or the first when there is none.
    const int column = current.isValid() ? current.column() : 0;
    setCurrentIndex(model_.index(row, column));
}

void DbGrid::applyColumnLayout()
{
    for (int c = 0; c < model_.columns().size(); ++c)
        applyColumnLayout(c);
}

void DbGrid::applyColumnLayout(int c)
{
    const GridColumn &col = model_.columns()[c];
    setColumnHidden(c, !col.visible);
    // A width of 0 or less leaves the column at the view's width for it.
    if (col.width <= 0)
        return;
    // A column is as narrow as it is laid out, even narrower than the header would make it.
    if (col.width < horizontalHeader()->minimumSectionSize())
        horizontalHeader()->setMinimumSectionSize(col.width);
    setColumnWidth(c, col.width);
}

} // namespace platform

/*
 * Keeps each cell's text and its bold and text-format flags in a map keyed by (column, row).
 * Whether a text is stored as a number is decided when the value is set. save() writes the cells
 * into a one-sheet workbook with libxlsxwriter. Column widths come from the longest text, either
 * for fitted columns or where the text is wider than the default. Every setter marks the book
 * modified, and only a successful save clears the mark.
 */
#include "Spreadsheet.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

namespace platform {

// Accepts plain or exponent notation with either the locale's decimal separator or a dot. More
// than 15 significant digits are refused, since a double keeps no more. For example "007.50"
// leaves the digits "75" and is accepted, while a 16-digit account number stays text.
bool looksNumeric(const QString &text, double *value)
{
    static const QRegularExpression shape(R"(^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)");
    QString s = text;
    const QString separator = QLocale().decimalPoint();
    if (separator != ".")
        s.replace(separator, ".");
    if (!shape.match(s).hasMatch())
        return false;
    const QString mantissa = s.section(QRegularExpression("[eE]"), 0, 0);
    QString digits = mantissa;
    digits.remove(QRegularExpression("[^0-9]"));
    while (digits.startsWith('0'))
        digits.remove(0, 1);
    if (mantissa.contains('.'))
        while (digits.endsWith('0'))
            digits.chop(1);
    if (digits.size() > 15)
        return false;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    if (value)
        *value = v;
    return true;
}

bool Workbook::isCellAddress(int column, int row)
{
    return column >= 1 && column <= MaxColumn && row >= 1 && row <= MaxRow;
}

Workbook::Cell &Workbook::at(int column, int row)
{
    modified_ = true;
    return cells_[{column, row}];
}

void Workbook::setValue(int column, int row, const QString &text)
{
    Cell &c = at(column, row);
    c.text = text;
    // Whether the cell is a number is settled here from the current text-format flag. A cell that
    // must keep its digits as text needs setTextFormat before setValue.
    c.number = !c.textFormat && looksNumeric(text);
}

void Workbook::setTextFormat(int column, int row)
{
    at(column, row).textFormat = true;
}

void Workbook::setBold(int column, int row, bool bold)
{
    at(column, row).bold = bold;
}

void Workbook::fitColumn(int column)
{
    modified_ = true;
    fitted_.insert(column);
}

const Workbook::Cell *Workbook::cell(int column, int row) const
{
    const auto it = cells_.constFind({column, row});
    return it == cells_.cend() ? nullptr : &it.value();
}

double Workbook::textWidth(int column) const
{
    double widest = 0;
    for (auto it = cells_.cbegin(); it != cells_.cend(); ++it) {
        if (it.key().first != column || it->text.isEmpty())
            continue;
        // Bold letters are about a tenth wider; a little room on both sides, as a fitted column has.
        const double width = it->text.size() * (it->bold ? 1.1 : 1.0) + 1.5;
        widest = std::max(widest, width);
    }
    return widest;
}

double Workbook::columnWidth(int column) const
{
    const double text = textWidth(column);
    // A fitted column takes its text's width even when that is narrower than the default, and
    // keeps the default when it holds no text. Any other column only grows.
    if (fitted_.contains(column))
        return text > 0 ? text : DefaultWidth;
    return std::max(DefaultWidth, text);
}

QString Workbook::save(const QString &path)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return QString("не удалось создать файл %1").arg(path);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Лист1");
    // Printed, the columns fit the width of the page; the rows run on over as many pages as they need.
    worksheet_fit_to_pages(sheet, 1, 0);

    // Formats by (bold, text format); the plain cell needs none.
    lxw_format *formats[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
    // formats[bold][text] with [1][1] bold and text-formatted. [0][0] stays null, which the
    // library takes as its default format.
    for (int bold = 0; bold < 2; ++bold)
        for (int text = 0; text < 2; ++text) {
            if (!bold && !text)
                continue;
            formats[bold][text] = workbook_add_format(book);
            if (bold)
                format_set_bold(formats[bold][text]);
            if (text)
                format_set_num_format(formats[bold][text], "@");
        }

    QSet<int> columns;
    lxw_error error = LXW_NO_ERROR;
    for (auto it = cells_.cbegin(); it != cells_.cend() && error == LXW_NO_ERROR; ++it) {
        // The workbook's addresses start at 1 and the library's at 0.
        const lxw_row_t row = lxw_row_t(it.key().second - 1);
        const lxw_col_t col = lxw_col_t(it.key().first - 1);
        lxw_format *format = formats[it->bold][it->textFormat];
        columns.insert(it.key().first);
        if (it->text.isEmpty())
            error = worksheet_write_blank(sheet, row, col, format);
        else if (it->number) {
            double v = 0;
            // The number is read again from the text here, with the decimal separator of the
            // locale current at save time.
            looksNumeric(it->text, &v);
            error = worksheet_write_number(sheet, row, col, v, format);
        } else
            error = worksheet_write_string(sheet, row, col, it->text.toUtf8().constData(), format);
    }
    for (int column : std::as_const(fitted_))
        columns.insert(column);
    for (int column : std::as_const(columns)) {
        if (error != LXW_NO_ERROR)
            break;
        const double width = columnWidth(column);
        if (width != DefaultWidth)
            error = worksheet_set_column(sheet, lxw_col_t(column - 1), lxw_col_t(column - 1), width, nullptr);
    }
    // The book is closed even after a write error so that its handle is freed. The first error is
    // the one reported.
    const lxw_error closed = workbook_close(book);
    if (error == LXW_NO_ERROR)
        error = closed;
    if (error != LXW_NO_ERROR)
        return QString::fromUtf8(lxw_strerror(error));
    modified_ = false;
    return {};
}

} // namespace platform

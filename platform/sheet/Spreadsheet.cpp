#include "Spreadsheet.h"

#include <QFile>
#include <QLocale>
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

bool isDigit(QChar c)
{
    return c >= '0' && c <= '9';
}

// Skips a run of digits from i, appending them to digits when given; returns how many there were.
qsizetype skipDigits(const QString &s, qsizetype &i, qsizetype end, QString *digits = nullptr)
{
    const qsizetype from = i;
    while (i < end && isDigit(s[i])) {
        if (digits)
            digits->append(s[i]);
        ++i;
    }
    return i - from;
}

} // namespace

// Read character by character: an export asks this of every cell, and a pattern match costs many times more.
bool looksNumeric(const QString &text, double *value)
{
    QString s = text;
    const QString separator = QLocale().decimalPoint();
    if (separator != ".")
        s.replace(separator, ".");
    // The shape: a sign, digits, a point with digits after it (digits on at least one side), an exponent.
    // A line break at the very end is let through, as it always was.
    qsizetype i = 0;
    const qsizetype end = s.endsWith('\n') ? s.size() - 1 : s.size();
    if (i < end && (s[i] == '+' || s[i] == '-'))
        ++i;
    QString digits;
    qsizetype count = skipDigits(s, i, end, &digits);
    const bool point = i < end && s[i] == '.';
    if (point)
        count += skipDigits(s, ++i, end, &digits);
    if (count == 0)
        return false;
    if (i < end && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < end && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (skipDigits(s, i, end) == 0)
            return false;
    }
    if (i != end)
        return false;
    // Significant digits: leading zeros do not count, nor trailing ones after a point.
    qsizetype first = 0, last = digits.size();
    while (first < last && digits[first] == '0')
        ++first;
    if (point)
        while (last > first && digits[last - 1] == '0')
            --last;
    if (last - first > 15)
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
    c.number = !c.textFormat && looksNumeric(text, &c.value);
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

QHash<int, double> Workbook::textWidths() const
{
    QHash<int, double> widest;
    for (auto it = cells_.cbegin(); it != cells_.cend(); ++it) {
        if (it->text.isEmpty())
            continue;
        // Bold letters are about a tenth wider; a little room on both sides, as a fitted column has.
        const double width = it->text.size() * (it->bold ? 1.1 : 1.0) + 1.5;
        double &column = widest[it.key().first];
        column = std::max(column, width);
    }
    return widest;
}

double Workbook::widthFor(int column, double textWidth) const
{
    if (fitted_.contains(column))
        return textWidth > 0 ? textWidth : DefaultWidth;
    return std::max(DefaultWidth, textWidth);
}

double Workbook::columnWidth(int column) const
{
    return widthFor(column, textWidths().value(column));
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
        const lxw_row_t row = lxw_row_t(it.key().second - 1);
        const lxw_col_t col = lxw_col_t(it.key().first - 1);
        lxw_format *format = formats[it->bold][it->textFormat];
        columns.insert(it.key().first);
        if (it->text.isEmpty())
            error = worksheet_write_blank(sheet, row, col, format);
        else if (it->number)
            error = worksheet_write_number(sheet, row, col, it->value, format);
        else
            error = worksheet_write_string(sheet, row, col, it->text.toUtf8().constData(), format);
    }
    for (int column : std::as_const(fitted_))
        columns.insert(column);
    const QHash<int, double> texts = textWidths();
    for (int column : std::as_const(columns)) {
        if (error != LXW_NO_ERROR)
            break;
        const double width = widthFor(column, texts.value(column));
        if (width != DefaultWidth)
            error = worksheet_set_column(sheet, lxw_col_t(column - 1), lxw_col_t(column - 1), width, nullptr);
    }
    const lxw_error closed = workbook_close(book);
    if (error == LXW_NO_ERROR)
        error = closed;
    if (error != LXW_NO_ERROR)
        return QString::fromUtf8(lxw_strerror(error));
    modified_ = false;
    return {};
}

} // namespace platform

// A workbook of one worksheet built in memory, cell by cell, and written to an .xlsx file. No window needed.
#pragma once

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>

namespace platform {

// Whether a text reads as a number the way a spreadsheet takes typed text: an optional sign, digits with
// at most one decimal separator (a point or the workstation's separator) and an optional exponent. Texts
// with more than 15 significant digits stay texts, so long codes keep all their digits. The value goes
// to *value.
bool looksNumeric(const QString &text, double *value = nullptr);

class Workbook {
public:
    // The largest sheet address of the file format.
    static constexpr int MaxColumn = 16384;
    static constexpr int MaxRow = 1048576;
    static constexpr int MaxTextLength = 32767;
    // Width of a column nobody fitted, in characters of the standard font.
    static constexpr double DefaultWidth = 8.43;

    struct Cell {
        QString text;            // as written
        bool number = false;     // stored as a number
        bool textFormat = false; // the text format "@": what is written stays text
        bool bold = false;
        double value = 0;        // the number, when stored as one
    };

    // A new workbook has one worksheet, number 1.
    static bool hasSheet(int sheet) { return sheet == 1; }
    static bool isCellAddress(int column, int row);

    // Sets the value: numeric-looking text becomes a number unless the cell has the text format.
    void setValue(int column, int row, const QString &text);
    void setTextFormat(int column, int row);
    void setBold(int column, int row, bool bold);
    // The column's width follows its longest text when the workbook is written.
    void fitColumn(int column);

    // The width the column is written with: a fitted column as wide as its longest text, any other column
    // the standard width, widened where a text would not fit (a saved workbook is first seen whole).
    double columnWidth(int column) const;
    // Changed since it was last written.
    bool isModified() const { return modified_; }

    // Writes the workbook to an .xlsx file; returns an empty text, or why it could not be written.
    QString save(const QString &path);

private:
    Cell &at(int column, int row);
    // Each column's longest text, in characters, from one pass over the cells.
    QHash<int, double> textWidths() const;
    double widthFor(int column, double textWidth) const;

    QHash<QPair<int, int>, Cell> cells_; // (column, row)
    QSet<int> fitted_;
    bool modified_ = false;
};

} // namespace platform

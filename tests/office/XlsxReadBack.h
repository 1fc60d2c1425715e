// Reads a written .xlsx file back through openpyxl: what a spreadsheet program would find in it.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace testing {

struct XlsxSheet {
    QStringList sheets;
    QJsonObject cells;  // "A1" -> {v, t ("s" text, "n" number), bold, fmt}
    QJsonObject widths; // "A" -> width, only for columns the file sizes

    QVariant value(const QString &cell) const { return cells.value(cell).toObject().value("v").toVariant(); }
    bool isNumber(const QString &cell) const { return cells.value(cell).toObject().value("t").toString() == "n"; }
    bool isBold(const QString &cell) const { return cells.value(cell).toObject().value("bold").toBool(); }
    QString format(const QString &cell) const { return cells.value(cell).toObject().value("fmt").toString(); }
    // The width the file gives a column, or 0 when it leaves the standard one.
    double width(const QString &column) const { return widths.value(column).toDouble(); }
};

// Throws when the file cannot be read as a workbook.
XlsxSheet readXlsx(const QString &path);

} // namespace testing

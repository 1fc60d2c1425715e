/*
 * Runs the Python reader script named by XLSX_READER on the workbook and waits up to 60 seconds. A
 * timeout or a nonzero exit throws with the script's error output; otherwise the JSON it prints
 * fills the sheet names, the cell objects and the column widths.
 */
#include "XlsxReadBack.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <stdexcept>

namespace testing {

XlsxSheet readXlsx(const QString &path)
{
    QProcess python;
    python.start("/usr/bin/python3", {XLSX_READER, path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        throw std::runtime_error(("cannot read " + path + ": " + python.readAllStandardError()).toStdString());
    const QJsonObject o = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    XlsxSheet sheet;
    for (const QJsonValue &name : o.value("sheets").toArray())
        sheet.sheets << name.toString();
    sheet.cells = o.value("cells").toObject();
    sheet.widths = o.value("widths").toObject();
    return sheet;
}

} // namespace testing

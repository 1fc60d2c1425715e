/*
 * Defines the production summary query and copies its rows into a new workbook through the Office
 * helpers: a header in row 1, then one row per query row. The query is reopened with the caller's
 * parameters, and a QueryCloser closes it on every exit, including a workbook that failed to open.
 */
#include "ProductionExport.h"

#include "Dataset.h"
#include "Office.h"
#include "Operations.h"
#include "PrintedReport.h"

#include <QLocale>

using platform::Dataset;

const char *const sql::ProductionSummary = R"(select sum(smena.kol_vo-smena.brak)::numeric as kolvo, vid_oper.vid,
izdel.nom, oper.naimen, color,izdel.massa*sum(smena.kol_vo-smena.brak) as mass 
from accounts_dep.smena,accounts_dep.izdel,accounts_dep.vid_oper, accounts_dep.oper where izdel.id=smena.i_id and vid_oper.id=oper.vid
and oper.id=smena.o_id and smena.data<:data2 and smena.data>=:data1 
group by izdel.nom,color, oper.naimen, vid_oper.vid, izdel.massa order by izdel.nom)";

QString operationWithColour(const QString &vid, int color)
{
    // Colour 0 or any negative number leaves the kind alone.
    if (color == 1)
        return vid + " (грунт)";
    if (color > 1)
        return vid + " (цвет: " + QString::number(color) + ")";
    return vid;
}

bool exportProductionSummary(Dataset &XLS_Rep, const std::function<void(int, int)> &progress)
{
    // Closing first makes the following open() run again with the parameters and filter the caller
    // set.
    XLS_Rep.close();
    const QueryCloser closer(XLS_Rep);
    XLS_Rep.open();
    // After this return the closer still closes the query, and no cell has been written.
    if (ExcelOpen("Отчет по продукции") == -1)
        return false;
    const int total = XLS_Rep.recordCount();
    progress(0, total);
    const QStringList header{"Наименование", "Операция", "Вид продукции", "Коробки", "Кол-во"};
    for (int c = 0; c < header.size(); ++c)
        ExcelWriteCell(1, c + 1, 1, header[c]);
    // Numbers as the workstation writes them, without group separators, so they arrive as numbers.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    int written = 0;
    for (XLS_Rep.first(); !XLS_Rep.eof(); XLS_Rep.next()) {
        // Row 1 holds the header, so the first query row goes into row 2.
        const int row = written + 2;
        ExcelWriteCell(1, 1, row, XLS_Rep.text("nom"));
        ExcelWriteCell(1, 2, row, operationWithColour(XLS_Rep.text("vid"), XLS_Rep.toInt("color")));
        ExcelWriteCell(1, 3, row, resultKindName(XLS_Rep.toInt("naimen")));
        // A product without a mass leaves its cell empty rather than claiming 0.
        if (!XLS_Rep.value("mass").isNull())
            ExcelWriteCell(1, 4, row, locale.toString(XLS_Rep.toDouble("mass"), 'g', 15));
        // The quantity is numeric in the SQL and is rounded to a whole number so that the cell
        // receives an integer.
        ExcelWriteCell(1, 5, row, QString::number(qRound64(XLS_Rep.toDouble("kolvo"))));
        progress(++written, total);
    }
    ExcelSetVisible(true);
    return true;
}

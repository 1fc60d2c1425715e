/*
 * Builds the grid that the timesheet windows share: a name column, the 31 day columns and the
 * totals each caller supplies. It also recolours those day columns for a chosen month. The text
 * and window colours are read from the application palette on every call, so they follow the
 * current palette.
 */
#include "DayColumns.h"

#include <QApplication>
#include <QPalette>

using platform::GridColumn;

namespace timesheets {

QColor windowText()
{
    return QApplication::palette().color(QPalette::Text);
}

QColor windowBackground()
{
    return QApplication::palette().color(QPalette::Base);
}

platform::DbGrid *timesheetGrid(QList<GridColumn> totals)
{
    QList<GridColumn> columns{{"fio", "Фамилия И. О.", 208}};
    for (int day = 1; day <= 31; ++day)
        columns.append({QString("d%1").arg(day), QString::number(day), 20, Qt::AlignCenter});
    auto *grid = new platform::DbGrid;
    grid->setColumns(columns + totals);
    // Two-digit hours fill a day column; they are shown whole rather than as an ellipsis.
    grid->setTextElideMode(Qt::ElideNone);
    grid->fitWidthToColumns();
    return grid;
}

void colourDayColumns(platform::DbGrid *grid, int year, int month, bool hidePastEnd)
{
    for (int day = 1; day <= 31; ++day) {
        // Grid column 0 holds the name, so grid column day is that day's column; each column is
        // read, changed and written back whole.
        GridColumn column = grid->column(day);
        switch (dayKind(year, month, day)) {
        case DayKind::Weekend:
            column.color = column.titleColor = clRed;
            column.visible = true;
            break;
        case DayKind::Workday:
            column.color = column.titleColor = windowText();
            column.visible = true;
            break;
        case DayKind::PastEnd:
            // Values drawn in the window's background colour cannot be seen, so a day the month
            // lacks shows no hours even while its column stays visible.
            column.color = windowBackground();
            column.titleColor = clSilver;
            column.visible = !hidePastEnd;
            break;
        }
        grid->setColumn(day, column);
    }
}

} // namespace timesheets

// The columns both timesheet windows share: the worker's name and the 31 days, coloured for a month.
#pragma once

#include "DbGrid.h"
#include "MonthTimesheet.h"

#include <QColor>
#include <QStringList>

namespace timesheets {

const QColor clRed(0xFF, 0x00, 0x00);
const QColor clSilver(0xC0, 0xC0, 0xC0);
const QColor clMoneyGreen(0xC0, 0xDC, 0xC0);
// Background of the totals.
const QColor TotalsBackground(0xE1, 0xE4, 0xFF);
// The system colours of text and of the window behind it.
QColor windowText();
QColor windowBackground();

// A grid of a worker's name, the days "1" to "31" (grid columns 0 to 31) and the totals after them.
platform::DbGrid *timesheetGrid(QList<platform::GridColumn> totals);

// Colours the day columns for the month: Saturdays and Sundays red, other days in the text colour;
// days the month does not have get invisible values and a silver title, and are hidden when hidePastEnd.
void colourDayColumns(platform::DbGrid *grid, int year, int month, bool hidePastEnd);

} // namespace timesheets

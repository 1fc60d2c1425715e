// The four period reports of the report selection and the procedure that prepares them: no window, so the
// screen and the month-end commands prepare the same pages.
#pragma once

#include "Report.h"

#include <QDate>
#include <QString>

class PrintedReport;

namespace platform {
class Dataset;
}

enum class PeriodReport { ByWorker, ByProduct, DetailedByWorker, DetailedByProduct };

// The report (Form16, Form17, Form20 or Form21) with its own query.
PrintedReport &periodReport(PeriodReport which);
// The title text the dates follow, "   Отчет по рабочим за период с " and so on.
QString periodReportTitle(PeriodReport which);

// The product kind of the report selection: 0 "Все" switches the filter off, 1 keeps naimen 0, 2 naimen 1.
void applyProductKindFilter(platform::Dataset &query, int productKind);

// Reads the period (from inclusive, to exclusive) in the chosen product kind, titles the report with both
// dates and generates every page; the query is closed again, also when that fails.
platform::ReportDocument preparePeriodReport(PeriodReport which, const QDate &from, const QDate &to, int productKind);
// The same report generated as it is painted, its rows read forward from the server: for a PDF or the
// printer, holding one page whatever the period's length.
platform::StreamedReport streamPeriodReport(PeriodReport which, const QDate &from, const QDate &to, int productKind);

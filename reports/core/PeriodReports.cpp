/*
 * Maps each PeriodReport to its printed report and title text, and prepares that report for a
 * period either as a whole document or as a stream of pages. Both paths go through
 * periodReportFor, which closes the report's query, sets data1 and data2, applies the product kind
 * filter and writes the title into QRLabel1. preparePeriodReport then opens the query itself and
 * has it closed by a QueryCloser, whereas streamPeriodReport leaves the query closed and lets
 * stream() read the rows.
 */
#include "PeriodReports.h"

#include "Dataset.h"
#include "PrintedReport.h"
#include "Unit16.h"
#include "Unit17.h"
#include "Unit20.h"
#include "Unit21.h"

using namespace platform;

PrintedReport &periodReport(PeriodReport which)
{
    switch (which) {
    case PeriodReport::ByWorker:
        return *Form16;
    case PeriodReport::ByProduct:
        return *Form17;
    case PeriodReport::DetailedByWorker:
        return *Form20;
    case PeriodReport::DetailedByProduct:
        // DetailedByProduct leaves the switch so that every path ends in a return; any value
        // outside the enum also gets Form21.
        break;
    }
    return *Form21;
}

QString periodReportTitle(PeriodReport which)
{
    switch (which) {
    case PeriodReport::ByWorker:
        return "   Отчет по рабочим за период с ";
    case PeriodReport::ByProduct:
        return "   Отчет по продукции за период с ";
    case PeriodReport::DetailedByWorker:
        return "   Детальный отчет по рабочим за период с ";
    case PeriodReport::DetailedByProduct:
        break;
    }
    return "   Детальный отчет по продукции за период с ";
}

void applyProductKindFilter(Dataset &query, int productKind)
{
    // Kind 1 keeps naimen 0 and kind 2 keeps naimen 1; 0 or any other number turns the filter off
    // and shows every row.
    if (productKind == 1 || productKind == 2) {
        query.setFilter({{"naimen", FieldFilter::Match::Equals, productKind - 1}});
        query.setFiltered(true);
    } else {
        query.setFiltered(false);
    }
}

namespace {

// The report with the period (from inclusive, to exclusive) and the product kind set, titled with both
// dates; its query closed, so that its rows are always those of the period now chosen.
PrintedReport &periodReportFor(PeriodReport which, const QDate &from, const QDate &to, int productKind)
{
    PrintedReport &report = periodReport(which);
    Dataset &query = report.query();
    query.close();
    query.setParam("data1", from);
    query.setParam("data2", to);
    applyProductKindFilter(query, productKind);
    // The second date is shown exactly as passed, which is the exclusive end of the period.
    report.setCaption("QRLabel1", periodReportTitle(which) + from.toString("dd.MM.yyyy") + " по " +
                                      to.toString("dd.MM.yyyy"));
    return report;
}

} // namespace

ReportDocument preparePeriodReport(PeriodReport which, const QDate &from, const QDate &to, int productKind)
{
    PrintedReport &report = periodReportFor(which, from, to, productKind);
    // The closer is built before open(), so the query is closed whether prepare() returns or
    // throws.
    const QueryCloser closer(report.query());
    report.query().open();
    return report.prepare();
}

StreamedReport streamPeriodReport(PeriodReport which, const QDate &from, const QDate &to, int productKind)
{
    return periodReportFor(which, from, to, productKind).stream();
}

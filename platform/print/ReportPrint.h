// Paints report documents: a page onto a painter, every page onto a printer or into a PDF file, and the
// print preview from which the user prints.
#pragma once

#include "Report.h"

class QPainter;
class QPrinter;

namespace platform {

// Paints one page. The painter's origin is the top left corner of the printable area; dotsPerMm is the
// device's resolution.
void paintReportPage(QPainter &painter, const ReportDocument &document, int page, double dotsPerMm);
// A4 in the document's orientation, with its margins.
void setUpPrinter(QPrinter &printer, const ReportDocument &document);
// Paints every page onto a printer that setUpPrinter prepared; false when the printer cannot be used.
bool printReport(const ReportDocument &document, QPrinter &printer);
// The same for a report generated as it is painted: each page is painted as it comes and let go, so a
// report of any length holds one page. pages: how many were painted. A generation that throws aborts the
// print run and the exception goes on.
bool printReport(const StreamedReport &report, QPrinter &printer, int *pages = nullptr);
// Writes the document into a PDF file whose properties carry its title; an empty text, or why it could
// not be written. The file takes the path's place only once it is whole.
QString writeReportPdf(const ReportDocument &document, const QString &path);
// The same for a report generated as it is written, one page held at a time.
QString writeReportPdf(const StreamedReport &report, const QString &path, int *pages = nullptr);
// The name a PDF of the document is proposed under: its title.
QString proposedPdfFileName(const ReportDocument &document);
// Shows the prepared document in the print preview, maximized and zoomed to a whole page, or hands it to
// the preview backend a test installed.
void previewReport(const ReportDocument &document);

} // namespace platform

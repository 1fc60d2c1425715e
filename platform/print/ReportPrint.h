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
// Writes the document into a PDF file whose properties carry its title; an empty text, or why it could
// not be written.
QString writeReportPdf(const ReportDocument &document, const QString &path);
// The name a PDF of the document is proposed under: its title.
QString proposedPdfFileName(const ReportDocument &document);
// Shows the prepared document in the print preview, maximized and zoomed to a whole page, or hands it to
// the preview backend a test installed.
void previewReport(const ReportDocument &document);

} // namespace platform

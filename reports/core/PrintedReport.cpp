/*
 * Generates a printed report's pages from its query and layout, either all at once or streamed
 * page by page to a sink, and works out the document's title from the header captions. The layout
 * namespace builds the bands and cells that the period report layouts share, each helper starting
 * from band() and adding its grey or frame.
 */
#include "PrintedReport.h"

using namespace platform;

ReportDocument PrintedReport::prepare()
{
    const DatasetReportSource rows(query(), queryName_);
    return generateReport(layout_, rows, captions_, documentTitle());
}

StreamedReport PrintedReport::stream()
{
    // The captions are copied into the closure when stream() is called, so later setCaption calls
    // leave it unchanged; layout_ and query() are still reached through this, so the report must
    // outlive the stream.
    return {reportSheet(layout_, documentTitle()), [this, captions = captions_](const ReportPageSink &sink) {
                const StreamedReportSource rows(query(), queryName_);
                return generateReportPages(layout_, rows, captions, sink);
            }};
}

QString PrintedReport::documentTitle() const
{
    // The first header element with a name and a non-blank caption gives the title; a line not
    // already starting with the report's name gets the name and a comma put before it.
    for (const ReportElement &e : layout_.header.elements) {
        const QString line = captions_.value(e.name).trimmed();
        if (e.name.isEmpty() || line.isEmpty())
            continue;
        return line.startsWith(name_) ? line : name_ + ", " + line;
    }
    // With no such caption, the report's name alone is the title.
    return name_;
}

namespace layout {

ReportBand band(double height, double points, bool bold, QList<ReportElement> elements)
{
    ReportBand b;
    b.height = height;
    b.font = {points, bold};
    b.elements = std::move(elements);
    return b;
}

ReportBand headerBand(double height, double points, bool bold, QList<ReportElement> elements)
{
    ReportBand b = band(height, points, bold, std::move(elements));
    b.background = ReportGrey::Header;
    return b;
}

ReportBand groupHeaderBand(double height, QList<ReportElement> elements)
{
    ReportBand b = band(height, 10, true, std::move(elements));
    b.background = ReportGrey::GroupHeader;
    return b;
}

ReportBand grandTotalBand(double height, double points, bool bold, QList<ReportElement> elements)
{
    ReportBand b = band(height, points, bold, std::move(elements));
    b.background = ReportGrey::GrandTotal;
    b.frame = ReportFrame::box();
    return b;
}

ReportElement total(const QString &expression, double left, double width)
{
    return reportCentred(expression, left, width).filled(ReportGrey::Total);
}

ReportBand pageNumberFooter()
{
    return band(4.2, 8, false, {reportField("PAGENUMBER", 176.2, 13.8)});
}

} // namespace layout

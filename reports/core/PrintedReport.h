// Base of the printed reports: a report owns its query and its banded layout; the opener sets the query's
// parameters and filter and the title's caption, then has the report prepared and previews or saves it.
#pragma once

#include "Dataset.h"
#include "Report.h"

#include <QMap>
#include <QString>

class PrintedReport {
public:
    virtual ~PrintedReport() = default;
    PrintedReport(const PrintedReport &) = delete;
    PrintedReport &operator=(const PrintedReport &) = delete;

    // The report's own query.
    virtual platform::Dataset &query() = 0;
    const platform::ReportLayout &layout() const { return layout_; }

    // Sets the caption of a label of the layout (the title).
    void setCaption(const QString &label, const QString &text) { captions_[label] = text; }
    QString caption(const QString &label) const { return captions_.value(label); }

    // Generates every page over the rows the open query shows through its filter.
    platform::ReportDocument prepare();
    // The same pages generated as they are painted, over the rows of the query's statement read forward
    // from the server through its filter: neither the rows nor the pages are held, and the query itself
    // is not opened. The report's parameters and captions are those set when this is called.
    platform::StreamedReport stream();
    // What the document is called (in a saved PDF and its proposed file name): the title line as the
    // opener set it, which names the period, with the report's name before it where the line lacks it.
    QString documentTitle() const;

protected:
    PrintedReport(QString queryName, QString name, platform::ReportLayout layout)
        : queryName_(std::move(queryName)), name_(std::move(name)), layout_(std::move(layout)) {}

private:
    QString queryName_;
    QString name_;
    platform::ReportLayout layout_;
    QMap<QString, QString> captions_;
};

// Closes a query when the scope ends, also when preparing its report failed.
class QueryCloser {
public:
    explicit QueryCloser(platform::Dataset &query) : query_(query) {}
    ~QueryCloser() { query_.close(); }
    QueryCloser(const QueryCloser &) = delete;
    QueryCloser &operator=(const QueryCloser &) = delete;

private:
    platform::Dataset &query_;
};

// Bands and cells shared by the layouts of the period reports.
namespace layout {

// A band with its height in millimetres and its font.
platform::ReportBand band(double height, double points, bool bold, QList<platform::ReportElement> elements);
// The header group's band: grey, as every report's header.
platform::ReportBand headerBand(double height, double points, bool bold, QList<platform::ReportElement> elements);
// A group's header band: a darker grey.
platform::ReportBand groupHeaderBand(double height, QList<platform::ReportElement> elements);
// The grand totals: grey, framed on all four sides.
platform::ReportBand grandTotalBand(double height, double points, bool bold, QList<platform::ReportElement> elements);
// A total in a footer: centred on a light grey cell.
platform::ReportElement total(const QString &expression, double left, double width);
// The page number at the foot of a portrait page.
platform::ReportBand pageNumberFooter();

// "Готовая продукция" for naimen 0, otherwise "Заготовки".
inline const QString ProductKind = "IF(naimen=0,'Готовая продукция','Заготовки')";
// The colour in the summary reports: " (грунт)", " (RAL: <number>)", or a blank.
inline const QString ColourSuffix = "if(color>0,if(color=1,' (грунт)',' (RAL: '+STR(color)+')'),' ')";

} // namespace layout

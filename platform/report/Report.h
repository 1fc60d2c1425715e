// Banded reports: a layout (bands of texts and expressions, in millimetres) run over the rows of a source
// gives a document of pages; renderers paint the document. The expressions and the sources are in
// ReportExpression.h. No widgets.
#pragma once

#include "ReportExpression.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace platform {

// ---- Layout -------------------------------------------------------------------------------------------

enum class ReportAlign { Left, Center, Right };
enum class ReportOrientation { Portrait, Landscape };
enum class ReportLineStyle { Solid, Dotted };

struct ReportFont {
    double points = 9;
    bool bold = false;
};

// Lines drawn on the sides of a band or a cell.
struct ReportFrame {
    bool top = false, bottom = false, left = false, right = false;
    ReportLineStyle style = ReportLineStyle::Solid;
    QColor colour = Qt::black;

    bool any() const { return top || bottom || left || right; }
    static ReportFrame box() { return {true, true, true, true}; }
    static ReportFrame above() { return {true, false, false, false}; }
    static ReportFrame below() { return {false, true, false, false}; }
    static ReportFrame aboveAndBelow() { return {true, true, false, false}; }
    static ReportFrame dottedSides(QColor colour = Qt::gray)
    {
        return {false, false, true, true, ReportLineStyle::Dotted, colour};
    }
};

// One text of a band: a fixed label, a label whose caption the opener sets, or an expression evaluated
// whenever the band prints. Positions are millimetres from the left edge of the printable area; a width
// of 0 reaches to the right edge.
struct ReportElement {
    QString expression;
    QString label;
    QString name;
    double left = 0;
    double width = 0;
    // Within the band: the distance from its top and the height; a height of 0 reaches to its foot.
    double top = 0;
    double height = 0;
    ReportAlign align = ReportAlign::Left;
    QString mask;
    // An aggregate that starts again after each printing of its band (a subtotal).
    bool reset = false;
    std::optional<ReportFont> font;
    std::optional<QColor> background;
    ReportFrame frame;

    ReportElement masked(const QString &m) const { ReportElement e = *this; e.mask = m; return e; }
    ReportElement resetting() const { ReportElement e = *this; e.reset = true; return e; }
    ReportElement withFont(double points, bool bold) const { ReportElement e = *this; e.font = ReportFont{points, bold}; return e; }
    ReportElement bold() const { ReportElement e = *this; e.font = ReportFont{e.font ? e.font->points : 0, true}; return e; }
    ReportElement filled(const QColor &c) const { ReportElement e = *this; e.background = c; return e; }
    ReportElement framed(const ReportFrame &f) const { ReportElement e = *this; e.frame = f; return e; }
    ReportElement placed(double fromTop, double tall) const { ReportElement e = *this; e.top = fromTop; e.height = tall; return e; }
};

// A fixed text.
ReportElement reportLabel(const QString &text, double left, double width = 0, ReportAlign align = ReportAlign::Left);
// A label whose caption the opener sets before the report is prepared (a placeholder until then).
ReportElement reportTitle(const QString &name, double left, double width = 0);
// An expression: a field, IF(...), STR(...), sum(...), PAGENUMBER, texts joined with +.
ReportElement reportField(const QString &expression, double left, double width = 0);
ReportElement reportCentred(const QString &expression, double left, double width);
ReportElement reportRight(const QString &expression, double left, double width);

struct ReportBand {
    double height = 0; // millimetres; a band of height 0 is not printed
    ReportFont font;
    std::optional<QColor> background;
    ReportFrame frame;
    QList<ReportElement> elements;

    bool isEmpty() const { return height <= 0; }
};

// A group printed for every change of its key: its header before the first row, its footer after the last.
struct ReportGroup {
    QString key;
    ReportBand header;
    ReportBand footer;
};

struct ReportLayout {
    ReportOrientation orientation = ReportOrientation::Portrait;
    double margin = 10; // on all four sides of an A4 sheet
    // The header group: its header once before the first row (or at the top of every page), then a
    // thin spacer; its footer after the last row, with the grand totals.
    ReportBand header;
    bool headerOnEveryPage = false;
    double headerSpacer = 0.5;
    QList<ReportGroup> groups; // outer groups first
    ReportBand detail;
    ReportBand summary;
    ReportBand pageFooter;
};

// The greys of the printed reports.
namespace ReportGrey {
inline const QColor Header(0xF4, 0xF4, 0xF4);
inline const QColor GroupHeader(0xE0, 0xE0, 0xE0);
inline const QColor GrandTotal(0xDC, 0xDC, 0xDC);
inline const QColor Total(0xEF, 0xEF, 0xEF);
} // namespace ReportGrey

// ---- Document -----------------------------------------------------------------------------------------

// What a band printed: its kind ("header", "group 1", "detail", "footer 1", "summary", "page footer"),
// where, and its texts from left to right.
struct PrintedBand {
    QString kind;
    QRectF rect;
    QStringList texts;
};

struct ReportItem {
    enum class Kind { Fill, Line, Text };
    Kind kind = Kind::Text;
    QRectF rect; // millimetres from the top left corner of the printable area; a line runs corner to corner
    QString text;
    ReportAlign align = ReportAlign::Left;
    ReportFont font;
    QColor colour = Qt::black;
    ReportLineStyle lineStyle = ReportLineStyle::Solid;
};

struct ReportPage {
    QList<ReportItem> items; // in painting order
    QList<PrintedBand> bands;
};

struct ReportDocument {
    QString title;
    ReportOrientation orientation = ReportOrientation::Portrait;
    double margin = 10;
    QString fontFamily;
    QList<ReportPage> pages;

    // The printable area of a sheet, in millimetres.
    QSizeF printableSize() const;
    // Every band printed, page after page.
    QList<PrintedBand> bands() const;
    // Only the bands of one kind.
    QList<PrintedBand> bands(const QString &kind) const;
};

// ---- Running a layout ---------------------------------------------------------------------------------

// Generates every page of a layout over the source. Captions fill the named labels. Throws
// std::invalid_argument for an expression that does not parse or names a field the source lacks.
ReportDocument generateReport(const ReportLayout &layout, const ReportSource &source,
                              const QMap<QString, QString> &captions = {}, const QString &title = {});

// Where pages go as they are generated: each as soon as it is finished, to be painted and let go.
using ReportPageSink = std::function<void(const ReportPage &page)>;

// The document of a layout without its pages: the title, the sheet and the font a printer is set up by.
ReportDocument reportSheet(const ReportLayout &layout, const QString &title = {});
// The pages of generateReport, handed to the sink one at a time and none kept, with the rows read forward:
// what a report holds does not grow with its length. Returns the number of pages. Throws as generateReport.
int generateReportPages(const ReportLayout &layout, const ReportSource &source, const QMap<QString, QString> &captions,
                        const ReportPageSink &sink);

// A report generated as it is painted: the sheet, and what generates the pages into a sink (returning
// their number).
struct StreamedReport {
    ReportDocument sheet;
    std::function<int(const ReportPageSink &sink)> generate;
};

// ---- Showing ------------------------------------------------------------------------------------------

// Where prepared reports are shown: the print preview in the program, a recorder in tests.
class ReportPreviewBackend {
public:
    virtual ~ReportPreviewBackend() = default;
    virtual void previewReport(const ReportDocument &document) = 0;
};

// Installs the backend (null: the print preview again).
void setReportPreviewBackend(ReportPreviewBackend *backend);
ReportPreviewBackend *reportPreviewBackend();

} // namespace platform

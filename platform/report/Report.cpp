/*
 * Turns a banded layout into pages of positioned items. Generator compiles every band's
 * expressions in its constructor, so an expression that fails throws before any page reaches the
 * sink. run() then reads the source's rows forward. For each row it gathers one block: the group
 * headers the row opens, the detail band, and the footers and summary the row closes. When the
 * block does not fit above the page footer, it moves to a new page. The page being built, the page
 * count, the running y position and the last printed row are shared by print, place, startPage and
 * finishPage, and each finished page goes to the sink.
 */
#include "Report.h"

#include <optional>
#include <vector>

namespace platform {

// ---- Layout helpers -----------------------------------------------------------------------------------

ReportElement reportLabel(const QString &text, double left, double width, ReportAlign align)
{
    ReportElement e;
    e.label = text;
    e.left = left;
    e.width = width;
    e.align = align;
    return e;
}

// The name is the key place() looks up in the captions, and it also serves as the label shown when
// no caption is given for it.
ReportElement reportTitle(const QString &name, double left, double width)
{
    ReportElement e = reportLabel(name, left, width);
    e.name = name;
    return e;
}

ReportElement reportField(const QString &expression, double left, double width)
{
    ReportElement e;
    e.expression = expression;
    e.left = left;
    e.width = width;
    return e;
}

ReportElement reportCentred(const QString &expression, double left, double width)
{
    ReportElement e = reportField(expression, left, width);
    e.align = ReportAlign::Center;
    return e;
}

ReportElement reportRight(const QString &expression, double left, double width)
{
    ReportElement e = reportField(expression, left, width);
    e.align = ReportAlign::Right;
    return e;
}

namespace {

// Added to the heading of a group that goes on from the previous page.
const QString ContinuedMark = " (продолжение)";

// Pairs an element with its parsed expression; definition points into the layout, which has to
// outlive the generator.
struct CompiledElement {
    const ReportElement *definition;
    std::optional<ReportExpression> expression;
};

struct CompiledBand {
    const ReportBand *definition = nullptr;
    QString kind;
    std::vector<CompiledElement> elements;
};

class Generator {
public:
    // Compiles in a fixed order: header; then each group's header, footer and key expression; then
    // detail, summary and page footer. An expression that does not parse, or names a missing
    // field, throws std::invalid_argument from here.
    Generator(const ReportLayout &layout, const ReportSource &source, const QMap<QString, QString> &captions,
              const ReportPageSink &sink)
        : layout_(layout), source_(source), captions_(captions), sink_(sink)
    {
        header_ = compile(layout.header, "header");
        for (int g = 0; g < layout.groups.size(); ++g) {
            groupHeaders_.push_back(compile(layout.groups[g].header, QString("group %1").arg(g + 1)));
            groupFooters_.push_back(compile(layout.groups[g].footer, QString("footer %1").arg(g + 1)));
            keys_.emplace_back(layout.groups[g].key, source, ReportExpression::Aggregates::Allowed);
        }
        detail_ = compile(layout.detail, "detail");
        summary_ = compile(layout.summary, "summary");
        pageFooter_ = compile(layout.pageFooter, "page footer");
        // aggregates_ holds pointers into the bands' element vectors, so it is filled only after
        // every band vector has stopped growing; a later push_back into groupHeaders_ or
        // groupFooters_ could move those elements.
        for (CompiledBand *b : allBands())
            for (CompiledElement &e : b->elements)
                if (e.expression && e.expression->hasAggregates())
                    aggregates_.push_back(&e);
    }

    // Generates the pages into the sink; returns their number.
    int run()
    {
        // Example: portrait with a margin of 10 gives 190 × 277 mm, and a page footer 8 mm tall
        // leaves a body bottom of 269.
        const QSizeF size = reportSheet(layout_).printableSize();
        width_ = size.width();
        bodyBottom_ = size.height() - (layout_.pageFooter.isEmpty() ? 0 : layout_.pageFooter.height);
        startPage();
        // When the header repeats, startPage has already printed it.
        if (!layout_.headerOnEveryPage)
            printHeader();

        // The rows are read forward: the keys of the row before, of this row and of the next one are enough.
        // The first group level whose key differs between two rows: every group from there on changes.
        const auto firstChange = [](const QStringList &a, const QStringList &b) {
            // Example: {"A","X"} against {"A","Y"} gives 1, so group 2 and every group inside it
            // change; equal lists give their size, so nothing opens or closes.
            int level = 0;
            while (level < a.size() && a[level] == b[level])
                ++level;
            return level;
        };
        const int levels = int(keys_.size());
        bool any = source_.hasRow(0);
        QStringList previous, current = any ? groupKeys(0) : QStringList();
        for (int row = 0; any; ++row) {
            // The source is asked about the next row before this one prints, so it reads one row
            // ahead.
            const bool last = !source_.hasRow(row + 1);
            const QStringList next = last ? QStringList() : groupKeys(row + 1);
            // A row prints as one block with the headings it opens and the totals it closes, so that no
            // heading ends a page without its first line and no total starts a page without its last.
            const int opens = row == 0 ? 0 : firstChange(previous, current);
            const int closes = last ? 0 : firstChange(current, next);
            // Example with two levels: previous {A,X}, current {A,Y} and next {B,Z} give opens 1
            // and closes 0, so the block holds group 2's header, the detail, footer 2 and footer
            // 1. The first row opens every level and the last row closes every level.
            QList<CompiledBand *> block;
            for (int g = opens; g < levels; ++g)
                block << &groupHeaders_[g];
            block << &detail_;
            for (int g = levels - 1; g >= closes; --g)
                block << &groupFooters_[g];
            if (last)
                block << &summary_;
            // A block that cannot fit even on a fresh page is printed anyway, and print() then
            // breaks it band by band; pageHasRows stops an oversized block from producing empty
            // pages.
            if (!fits(block) && pageHasRows()) {
                finishPage();
                startPage();
                // The groups that go on from the previous page say so at the top of this one.
                for (int g = 0; g < opens; ++g)
                    print(groupHeaders_[g], row, Continued::Yes);
            }
            // Aggregates take the row just before the detail prints. Headers in the block
            // therefore show totals without this row, and the footers after it include it.
            for (CompiledBand *band : block) {
                if (band == &detail_)
                    for (CompiledElement *e : aggregates_)
                        e->expression->accumulate(row, pageNumber());
                print(*band, row);
            }
            // lastRow_ is the row that page footers and repeated headers evaluate against.
            lastRow_ = row;
            previous = std::move(current);
            current = next;
            any = !last;
        }
        // With no rows at all, the summary still prints once at row -1, where fields evaluate
        // empty and sums stay 0.
        if (lastRow_ < 0)
            print(summary_, lastRow_);
        finishPage();
        return pages_;
    }

private:
    // An element without an expression keeps nullopt and prints its label or caption; kind becomes
    // the PrintedBand kind that document queries filter on.
    CompiledBand compile(const ReportBand &band, const QString &kind)
    {
        CompiledBand b;
        b.definition = &band;
        b.kind = kind;
        for (const ReportElement &element : band.elements) {
            CompiledElement e{&element, std::nullopt};
            if (!element.expression.isEmpty())
                e.expression.emplace(element.expression, source_, ReportExpression::Aggregates::Allowed);
            b.elements.push_back(std::move(e));
        }
        return b;
    }

    QList<CompiledBand *> allBands()
    {
        QList<CompiledBand *> all{&header_, &detail_, &summary_, &pageFooter_};
        for (CompiledBand &b : groupHeaders_)
            all << &b;
        for (CompiledBand &b : groupFooters_)
            all << &b;
        return all;
    }

    // The number of the page being filled.
    int pageNumber() const { return pages_; }

    QStringList groupKeys(int row) const
    {
        QStringList keys;
        // Keys are compared as formatted text. A null or invalid value becomes one fixed marker,
        // so rows whose key is null fall into the same group.
        for (const auto &k : keys_) {
            // A key is a row's, whatever page the row goes on.
            const QVariant v = k.value(row, 1);
            keys << (v.isNull() || !v.isValid() ? QString("\x01") : formatReportValue(v, {}));
        }
        return keys;
    }

    void startPage()
    {
        page_ = ReportPage{};
        // The counter rises here, so pageNumber() is 1 on the first page; y_ restarts at the top
        // of the printable area.
        ++pages_;
        y_ = 0;
        if (layout_.headerOnEveryPage)
            printHeader();
    }

    void finishPage()
    {
        // The page footer sits at bodyBottom_, in the space run() keeps free, and does not move
        // y_. It evaluates against the last row placed so far, or -1 before any row.
        if (!layout_.pageFooter.isEmpty())
            place(pageFooter_, lastRow_, bodyBottom_);
        sink_(page_);
    }

    void printHeader()
    {
        if (layout_.header.isEmpty())
            return;
        // On the first page this is row -1, so header fields are empty; a repeated header shows
        // the last row of the page before.
        print(header_, lastRow_);
        y_ += layout_.headerSpacer;
    }

    enum class Continued { No, Yes };

    // Whether the bands fit on the rest of the page.
    bool fits(const QList<CompiledBand *> &bands) const
    {
        double height = 0;
        for (const CompiledBand *b : bands)
            height += b->definition->isEmpty() ? 0 : b->definition->height;
        // The small tolerance keeps a band that ends exactly on the body bottom from being pushed
        // to the next page by rounding in the summed heights.
        return y_ + height <= bodyBottom_ + 1e-9;
    }

    // Whether the page holds more than the header repeated at its top.
    bool pageHasRows() const
    {
        const QList<PrintedBand> &bands = page_.bands;
        // Without this test, a band taller than the body would start page after page. A page
        // holding only the repeated header counts as empty, so the band is placed there even if it
        // overflows.
        return !bands.isEmpty() && !(layout_.headerOnEveryPage && bands.size() == 1 && bands.first().kind == "header");
    }

    void print(CompiledBand &band, int row, Continued continued = Continued::No)
    {
        if (band.definition->isEmpty())
            return;
        // A band that does not fit above the page footer goes to the next page, unless the page is empty.
        if (!fits({&band}) && pageHasRows()) {
            finishPage();
            startPage();
        }
        place(band, row, y_, continued);
        y_ += band.definition->height;
    }

    // Items go into the page in painting order: the band background, then each element's fill,
    // text and frame lines, and the band's own frame last, on top.
    void place(CompiledBand &band, int row, double top, Continued continued = Continued::No)
    {
        const ReportBand &definition = *band.definition;
        ReportPage &page = page_;
        const QRectF bandRect(0, top, width_, definition.height);
        PrintedBand printed{band.kind, bandRect, {}};
        if (definition.background)
            page.items << fill(bandRect, *definition.background);
        // marked starts true for an ordinary print. For a continued heading it stays false until
        // the first non-empty text gets the mark appended, so the mark appears only once.
        bool marked = continued == Continued::No;
        for (CompiledElement &e : band.elements) {
            const ReportElement &el = *e.definition;
            QString text;
            // A caption given for the name wins; without one, the label shows.
            if (!el.name.isEmpty())
                text = captions_.value(el.name, el.label);
            else if (e.expression)
                text = formatReportValue(e.expression->value(row, pageNumber()), el.mask);
            else
                text = el.label;
            if (!marked && !text.isEmpty()) {
                text += ContinuedMark;
                marked = true;
            }
            // Example: in a band 6 mm tall, an element at top 2 with height 0 gets a 4 mm cell;
            // width 0 at left 20 on a 190 mm body spans 170 mm.
            const QRectF rect(el.left, top + el.top, el.width > 0 ? el.width : width_ - el.left,
                              el.height > 0 ? el.height : definition.height - el.top);
            if (el.background)
                page.items << fill(rect, *el.background);
            if (!text.isEmpty()) {
                ReportItem item;
                item.kind = ReportItem::Kind::Text;
                item.rect = rect;
                item.text = text;
                item.align = el.align;
                item.font = definition.font;
                // A positive size replaces the band's size. Bold always comes from the element, so
                // bold() on an element with no font keeps the band's size (points 0) but turns
                // bold on.
                if (el.font) {
                    if (el.font->points > 0)
                        item.font.points = el.font->points;
                    item.font.bold = el.font->bold;
                }
                page.items << item;
            }
            frame(page, rect, el.frame);
            // Every element adds a text, even an empty one, so texts stay aligned with the band's
            // elements.
            printed.texts << text;
            // A resetting aggregate is read first and zeroed afterwards, so each footer shows the
            // subtotal of its own rows only.
            if (el.reset && e.expression)
                e.expression->reset();
        }
        frame(page, bandRect, definition.frame);
        page.bands << printed;
    }

    static ReportItem fill(const QRectF &rect, const QColor &colour)
    {
        ReportItem item;
        item.kind = ReportItem::Kind::Fill;
        item.rect = rect;
        item.colour = colour;
        return item;
    }

    static void frame(ReportPage &page, const QRectF &r, const ReportFrame &f)
    {
        const auto line = [&](QPointF a, QPointF b) {
            ReportItem item;
            item.kind = ReportItem::Kind::Line;
            // A line is stored as the rectangle from one end to the other; a vertical line has
            // zero width.
            item.rect = QRectF(a, b);
            item.colour = f.colour;
            item.lineStyle = f.style;
            page.items << item;
        };
        if (f.top)
            line(r.topLeft(), r.topRight());
        if (f.bottom)
            line(r.bottomLeft(), r.bottomRight());
        if (f.left)
            line(r.topLeft(), r.bottomLeft());
        if (f.right)
            line(r.topRight(), r.bottomRight());
    }

    const ReportLayout &layout_;
    const ReportSource &source_;
    const QMap<QString, QString> &captions_;
    const ReportPageSink &sink_;
    CompiledBand header_, detail_, summary_, pageFooter_;
    std::vector<CompiledBand> groupHeaders_, groupFooters_;
    std::vector<ReportExpression> keys_;
    QList<CompiledElement *> aggregates_;
    // The page being filled, and the number of pages begun.
    ReportPage page_;
    int pages_ = 0;
    double width_ = 0;
    double bodyBottom_ = 0;
    double y_ = 0;
    int lastRow_ = -1;
};

ReportPreviewBackend *&previewBackend()
{
    // Function-local static, null until a backend is installed; it is returned by reference so the
    // setter can write it.
    static ReportPreviewBackend *backend = nullptr;
    return backend;
}

} // namespace

// ---- Public functions ---------------------------------------------------------------------------------

ReportDocument generateReport(const ReportLayout &layout, const ReportSource &source,
                              const QMap<QString, QString> &captions, const QString &title)
{
    ReportDocument doc = reportSheet(layout, title);
    // The sink appends each finished page, so the whole document ends up held in memory.
    generateReportPages(layout, source, captions, [&doc](const ReportPage &page) { doc.pages.append(page); });
    return doc;
}

ReportDocument reportSheet(const ReportLayout &layout, const QString &title)
{
    ReportDocument sheet;
    sheet.title = title;
    sheet.orientation = layout.orientation;
    sheet.margin = layout.margin;
    sheet.fontFamily = "Arial";
    return sheet;
}

int generateReportPages(const ReportLayout &layout, const ReportSource &source, const QMap<QString, QString> &captions,
                        const ReportPageSink &sink)
{
    return Generator(layout, source, captions, sink).run();
}

QSizeF ReportDocument::printableSize() const
{
    // Millimetres of an A4 sheet less the margin on both sides: landscape with a margin of 10
    // gives 277 × 190.
    const QSizeF a4(210, 297);
    const QSizeF sheet = orientation == ReportOrientation::Portrait ? a4 : a4.transposed();
    return sheet - QSizeF(2 * margin, 2 * margin);
}

QList<PrintedBand> ReportDocument::bands() const
{
    QList<PrintedBand> all;
    for (const ReportPage &p : pages)
        all << p.bands;
    return all;
}

// Filters every band of every page by kind, for example "footer 1".
QList<PrintedBand> ReportDocument::bands(const QString &kind) const
{
    QList<PrintedBand> some;
    for (const PrintedBand &b : bands())
        if (b.kind == kind)
            some << b;
    return some;
}

void setReportPreviewBackend(ReportPreviewBackend *backend)
{
    previewBackend() = backend;
}

ReportPreviewBackend *reportPreviewBackend()
{
    return previewBackend();
}

} // namespace platform

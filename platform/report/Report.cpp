#include "Report.h"

#include "Decimal.h"
#include "Dataset.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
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

// ---- Sources ------------------------------------------------------------------------------------------

int DatasetReportSource::rowCount() const
{
    return dataset_.isOpen() ? dataset_.recordCount() : 0;
}

bool DatasetReportSource::hasField(const QString &field) const
{
    return dataset_.hasField(field);
}

QVariant DatasetReportSource::value(int row, const QString &field) const
{
    const QVariant v = dataset_.valueAt(row, field);
    if (v.isNull())
        return {};
    switch (dataset_.fieldType(field).id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        // Decimals arrive exactly, as text; the report computes with them as numbers.
        return v.toString().toDouble();
    default:
        return v;
    }
}

bool TableReportSource::hasField(const QString &field) const
{
    return fields_.contains(field, Qt::CaseInsensitive);
}

QVariant TableReportSource::value(int row, const QString &field) const
{
    if (row < 0 || row >= rows_.size())
        return {};
    for (int col = 0; col < fields_.size() && col < rows_[row].size(); ++col)
        if (fields_[col].compare(field, Qt::CaseInsensitive) == 0)
            return rows_[row][col];
    return {};
}

// ---- Values -------------------------------------------------------------------------------------------

namespace {

bool isText(const QVariant &v)
{
    return v.isValid() && !v.isNull() && v.metaType().id() == QMetaType::QString;
}

bool isEmpty(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// A value as a number: empty counts as 0, a text that does not read as a number too.
double number(const QVariant &v)
{
    if (isEmpty(v))
        return 0;
    if (isText(v))
        return v.toString().trimmed().toDouble();
    return v.toDouble();
}

QLocale printLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// Fixed notation with the given decimals, halves rounded away from zero on the value's 15 significant
// digits, so 2.675 gives 2.68 although the nearest double lies just below it.
QString fixed(double x, int decimals)
{
    if (!std::isfinite(x))
        return QString::number(x);
    const bool negative = x < 0;
    x = std::fabs(x);
    const int intDigits = x >= 1 ? int(std::floor(std::log10(x))) + 1 : 1;
    // 15 significant digits: what a double holds exactly, so the rounding sees the number as it was written.
    const RoundedDigits rounded = roundHalfUp(QString::number(x, 'f', std::max(0, 15 - intDigits)), decimals);
    QString text = (negative && !rounded.zero ? "-" : "") + rounded.whole;
    if (decimals > 0)
        text += printLocale().decimalPoint() + rounded.fraction;
    return text;
}

int maskDecimals(const QString &mask)
{
    const qsizetype point = mask.indexOf('.');
    return point < 0 ? 0 : int(mask.size() - point - 1);
}

// ---- Expressions --------------------------------------------------------------------------------------

struct Node {
    enum class Kind { Number, Text, Field, PageNumber, If, Str, Sum, Add, Subtract, Compare };
    Kind kind;
    double number = 0;
    QString text; // literal, field name or comparison operator
    std::vector<std::unique_ptr<Node>> args;
    int sumIndex = -1;
};

struct Token {
    enum class Kind { End, Name, Number, Text, Symbol };
    Kind kind = Kind::End;
    QString text;
};

class Parser {
public:
    Parser(const QString &expression, const ReportSource &source) : source_(source), input_(expression)
    {
        advance();
    }

    std::unique_ptr<Node> parse(int *sums)
    {
        sums_ = sums;
        auto root = comparison();
        if (token_.kind != Token::Kind::End)
            fail("unexpected \"" + token_.text + "\"");
        return root;
    }

private:
    [[noreturn]] void fail(const QString &why) const
    {
        throw std::invalid_argument(QString("report expression \"%1\": %2").arg(input_, why).toStdString());
    }

    void advance()
    {
        while (pos_ < input_.size() && input_[pos_].isSpace())
            ++pos_;
        token_ = {};
        if (pos_ >= input_.size())
            return;
        const QChar c = input_[pos_];
        if (c.isLetter() || c == '_') {
            const qsizetype start = pos_;
            while (pos_ < input_.size() && (input_[pos_].isLetterOrNumber() || input_[pos_] == '_'))
                ++pos_;
            token_ = {Token::Kind::Name, input_.mid(start, pos_ - start)};
        } else if (c.isDigit()) {
            const qsizetype start = pos_;
            while (pos_ < input_.size() && (input_[pos_].isDigit() || input_[pos_] == '.'))
                ++pos_;
            token_ = {Token::Kind::Number, input_.mid(start, pos_ - start)};
        } else if (c == '\'') {
            QString text;
            for (++pos_;; ++pos_) {
                if (pos_ >= input_.size())
                    fail("unterminated text");
                if (input_[pos_] == '\'') {
                    if (pos_ + 1 < input_.size() && input_[pos_ + 1] == '\'') {
                        text += '\'';
                        ++pos_;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                text += input_[pos_];
            }
            token_ = {Token::Kind::Text, text};
        } else {
            for (const char *two : {"<>", ">=", "<="}) {
                if (input_.mid(pos_, 2) == QLatin1String(two)) {
                    token_ = {Token::Kind::Symbol, QString(two)};
                    pos_ += 2;
                    return;
                }
            }
            if (!QString("+-=<>(),.").contains(c))
                fail(QString("unexpected \"%1\"").arg(c));
            token_ = {Token::Kind::Symbol, QString(c)};
            ++pos_;
        }
    }

    bool accept(const QString &symbol)
    {
        if (token_.kind == Token::Kind::Symbol && token_.text == symbol) {
            advance();
            return true;
        }
        return false;
    }

    void expect(const QString &symbol)
    {
        if (!accept(symbol))
            fail("\"" + symbol + "\" expected");
    }

    static std::unique_ptr<Node> node(Node::Kind kind)
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        return n;
    }

    std::unique_ptr<Node> comparison()
    {
        auto left = additive();
        for (const char *op : {"=", ">", "<", "<>", ">=", "<="}) {
            if (accept(op)) {
                auto n = node(Node::Kind::Compare);
                n->text = op;
                n->args.push_back(std::move(left));
                n->args.push_back(additive());
                return n;
            }
        }
        return left;
    }

    std::unique_ptr<Node> additive()
    {
        auto left = primary();
        for (;;) {
            Node::Kind kind;
            if (accept("+"))
                kind = Node::Kind::Add;
            else if (accept("-"))
                kind = Node::Kind::Subtract;
            else
                return left;
            auto n = node(kind);
            n->args.push_back(std::move(left));
            n->args.push_back(primary());
            left = std::move(n);
        }
    }

    std::unique_ptr<Node> primary()
    {
        const Token t = token_;
        if (t.kind == Token::Kind::Number) {
            advance();
            auto n = node(Node::Kind::Number);
            bool ok = false;
            n->number = t.text.toDouble(&ok);
            if (!ok)
                fail("bad number " + t.text);
            return n;
        }
        if (t.kind == Token::Kind::Text) {
            advance();
            auto n = node(Node::Kind::Text);
            n->text = t.text;
            return n;
        }
        if (accept("(")) {
            auto inner = comparison();
            expect(")");
            return inner;
        }
        if (t.kind != Token::Kind::Name)
            fail(t.kind == Token::Kind::End ? QString("incomplete") : "unexpected \"" + t.text + "\"");
        advance();
        if (accept("("))
            return function(t.text.toUpper());
        if (t.text.compare("PAGENUMBER", Qt::CaseInsensitive) == 0)
            return node(Node::Kind::PageNumber);
        QString field = t.text;
        if (accept(".")) {
            if (token_.kind != Token::Kind::Name)
                fail("field name expected after " + t.text + ".");
            if (t.text.compare(source_.name(), Qt::CaseInsensitive) != 0)
                fail("no query named " + t.text);
            field = token_.text;
            advance();
        }
        if (!source_.hasField(field))
            fail("no field " + field + " in " + source_.name());
        auto n = node(Node::Kind::Field);
        n->text = field;
        return n;
    }

    std::unique_ptr<Node> function(const QString &name)
    {
        std::vector<std::unique_ptr<Node>> args;
        if (!accept(")")) {
            do
                args.push_back(comparison());
            while (accept(","));
            expect(")");
        }
        const auto arity = [&](size_t n) {
            if (args.size() != n)
                fail(QString("%1 takes %2 arguments").arg(name).arg(n));
        };
        std::unique_ptr<Node> n;
        if (name == "IF") {
            arity(3);
            n = node(Node::Kind::If);
        } else if (name == "STR") {
            arity(1);
            n = node(Node::Kind::Str);
        } else if (name == "SUM") {
            arity(1);
            if (!sums_)
                fail("sum() is not allowed here");
            n = node(Node::Kind::Sum);
            n->sumIndex = (*sums_)++;
        } else {
            fail("unknown function " + name);
        }
        n->args = std::move(args);
        return n;
    }

    const ReportSource &source_;
    QString input_;
    qsizetype pos_ = 0;
    Token token_;
    int *sums_ = nullptr;
};

struct Context {
    const ReportSource &source;
    int row;
    int page;
    const std::vector<double> *sums;
};

QVariant eval(const Node &n, const Context &c)
{
    switch (n.kind) {
    case Node::Kind::Number:
        return n.number;
    case Node::Kind::Text:
        return n.text;
    case Node::Kind::Field:
        return c.row < 0 ? QVariant() : c.source.value(c.row, n.text);
    case Node::Kind::PageNumber:
        return double(c.page);
    case Node::Kind::If:
        return number(eval(*n.args[0], c)) != 0 ? eval(*n.args[1], c) : eval(*n.args[2], c);
    case Node::Kind::Str: {
        const QVariant v = eval(*n.args[0], c);
        return isText(v) ? v.toString() : formatReportValue(number(v), {});
    }
    case Node::Kind::Sum:
        return c.sums ? (*c.sums)[n.sumIndex] : 0.0;
    case Node::Kind::Add: {
        const QVariant a = eval(*n.args[0], c);
        const QVariant b = eval(*n.args[1], c);
        // Texts are joined; numbers added, an empty value counting as 0.
        if (isText(a) || isText(b))
            return formatReportValue(a, {}) + formatReportValue(b, {});
        return number(a) + number(b);
    }
    case Node::Kind::Subtract:
        return number(eval(*n.args[0], c)) - number(eval(*n.args[1], c));
    case Node::Kind::Compare: {
        const QVariant a = eval(*n.args[0], c);
        const QVariant b = eval(*n.args[1], c);
        int order;
        if (isText(a) && isText(b)) {
            order = QString::compare(a.toString(), b.toString());
        } else {
            const double x = number(a), y = number(b);
            order = x < y ? -1 : (x > y ? 1 : 0);
        }
        bool result = false;
        if (n.text == "=")
            result = order == 0;
        else if (n.text == "<>")
            result = order != 0;
        else if (n.text == ">")
            result = order > 0;
        else if (n.text == "<")
            result = order < 0;
        else if (n.text == ">=")
            result = order >= 0;
        else
            result = order <= 0;
        return result ? 1.0 : 0.0;
    }
    }
    return {};
}

// Adds the row to every aggregate of an expression.
void accumulate(const Node &n, const Context &c, std::vector<double> &sums)
{
    if (n.kind == Node::Kind::Sum) {
        sums[n.sumIndex] += number(eval(*n.args[0], c));
        return;
    }
    for (const auto &a : n.args)
        accumulate(*a, c, sums);
}

// ---- Generation ---------------------------------------------------------------------------------------

// Added to the heading of a group that goes on from the previous page.
const QString ContinuedMark = " (продолжение)";

struct CompiledElement {
    const ReportElement *definition;
    std::unique_ptr<Node> root;
    std::vector<double> sums;
};

struct CompiledBand {
    const ReportBand *definition = nullptr;
    QString kind;
    std::vector<CompiledElement> elements;
};

class Generator {
public:
    Generator(const ReportLayout &layout, const ReportSource &source, const QMap<QString, QString> &captions)
        : layout_(layout), source_(source), captions_(captions)
    {
        header_ = compile(layout.header, "header");
        for (int g = 0; g < layout.groups.size(); ++g) {
            groupHeaders_.push_back(compile(layout.groups[g].header, QString("group %1").arg(g + 1)));
            groupFooters_.push_back(compile(layout.groups[g].footer, QString("footer %1").arg(g + 1)));
            int noSums = 0;
            Parser parser(layout.groups[g].key, source);
            keys_.push_back(parser.parse(&noSums));
        }
        detail_ = compile(layout.detail, "detail");
        summary_ = compile(layout.summary, "summary");
        pageFooter_ = compile(layout.pageFooter, "page footer");
        for (CompiledBand *b : allBands())
            for (CompiledElement &e : b->elements)
                if (!e.sums.empty())
                    aggregates_.push_back(&e);
    }

    ReportDocument run()
    {
        doc_.orientation = layout_.orientation;
        doc_.margin = layout_.margin;
        doc_.fontFamily = "Arial";
        const QSizeF size = doc_.printableSize();
        width_ = size.width();
        bodyBottom_ = size.height() - (layout_.pageFooter.isEmpty() ? 0 : layout_.pageFooter.height);
        startPage();
        if (!layout_.headerOnEveryPage)
            printHeader();

        const int rows = source_.rowCount();
        std::vector<QStringList> keys;
        for (int row = 0; row < rows; ++row)
            keys.push_back(groupKeys(row));
        // The first group level whose key differs between two rows: every group from there on changes.
        const auto firstChange = [&](int a, int b) {
            int level = 0;
            while (level < keys[a].size() && keys[a][level] == keys[b][level])
                ++level;
            return level;
        };
        const int levels = int(keys_.size());
        for (int row = 0; row < rows; ++row) {
            // A row prints as one block with the headings it opens and the totals it closes, so that no
            // heading ends a page without its first line and no total starts a page without its last.
            const int opens = row == 0 ? 0 : firstChange(row - 1, row);
            const int closes = row == rows - 1 ? 0 : firstChange(row, row + 1);
            QList<CompiledBand *> block;
            for (int g = opens; g < levels; ++g)
                block << &groupHeaders_[g];
            block << &detail_;
            for (int g = levels - 1; g >= closes; --g)
                block << &groupFooters_[g];
            if (row == rows - 1)
                block << &summary_;
            if (!fits(block) && pageHasRows()) {
                finishPage();
                startPage();
                // The groups that go on from the previous page say so at the top of this one.
                for (int g = 0; g < opens; ++g)
                    print(groupHeaders_[g], row, Continued::Yes);
            }
            for (CompiledBand *band : block) {
                if (band == &detail_)
                    for (CompiledElement *e : aggregates_)
                        accumulate(*e->root, context(row, nullptr), e->sums);
                print(*band, row);
            }
            lastRow_ = row;
        }
        if (rows == 0)
            print(summary_, lastRow_);
        finishPage();
        return std::move(doc_);
    }

private:
    CompiledBand compile(const ReportBand &band, const QString &kind)
    {
        CompiledBand b;
        b.definition = &band;
        b.kind = kind;
        for (const ReportElement &element : band.elements) {
            CompiledElement e{&element, nullptr, {}};
            if (!element.expression.isEmpty()) {
                int sums = 0;
                Parser parser(element.expression, source_);
                e.root = parser.parse(&sums);
                e.sums.assign(size_t(sums), 0.0);
            }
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

    Context context(int row, const std::vector<double> *sums) const
    {
        return Context{source_, row, int(doc_.pages.size()), sums};
    }

    QStringList groupKeys(int row) const
    {
        QStringList keys;
        for (const auto &k : keys_) {
            const QVariant v = eval(*k, context(row, nullptr));
            keys << (v.isNull() || !v.isValid() ? QString("\x01") : formatReportValue(v, {}));
        }
        return keys;
    }

    void startPage()
    {
        doc_.pages.append(ReportPage{});
        y_ = 0;
        if (layout_.headerOnEveryPage)
            printHeader();
    }

    void finishPage()
    {
        if (!layout_.pageFooter.isEmpty())
            place(pageFooter_, lastRow_, bodyBottom_);
    }

    void printHeader()
    {
        if (layout_.header.isEmpty())
            return;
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
        return y_ + height <= bodyBottom_ + 1e-9;
    }

    // Whether the page holds more than the header repeated at its top.
    bool pageHasRows() const
    {
        const QList<PrintedBand> &bands = doc_.pages.last().bands;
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

    void place(CompiledBand &band, int row, double top, Continued continued = Continued::No)
    {
        const ReportBand &definition = *band.definition;
        ReportPage &page = doc_.pages.last();
        const QRectF bandRect(0, top, width_, definition.height);
        PrintedBand printed{band.kind, bandRect, {}};
        if (definition.background)
            page.items << fill(bandRect, *definition.background);
        bool marked = continued == Continued::No;
        for (CompiledElement &e : band.elements) {
            const ReportElement &el = *e.definition;
            QString text;
            if (!el.name.isEmpty())
                text = captions_.value(el.name, el.label);
            else if (e.root)
                text = formatReportValue(eval(*e.root, context(row, &e.sums)), el.mask);
            else
                text = el.label;
            if (!marked && !text.isEmpty()) {
                text += ContinuedMark;
                marked = true;
            }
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
                if (el.font) {
                    if (el.font->points > 0)
                        item.font.points = el.font->points;
                    item.font.bold = el.font->bold;
                }
                page.items << item;
            }
            frame(page, rect, el.frame);
            printed.texts << text;
            if (el.reset)
                std::fill(e.sums.begin(), e.sums.end(), 0.0);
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
    CompiledBand header_, detail_, summary_, pageFooter_;
    std::vector<CompiledBand> groupHeaders_, groupFooters_;
    std::vector<std::unique_ptr<Node>> keys_;
    QList<CompiledElement *> aggregates_;
    ReportDocument doc_;
    double width_ = 0;
    double bodyBottom_ = 0;
    double y_ = 0;
    int lastRow_ = -1;
};

ReportPreviewBackend *&previewBackend()
{
    static ReportPreviewBackend *backend = nullptr;
    return backend;
}

} // namespace

// ---- Public functions ---------------------------------------------------------------------------------

QString formatReportValue(const QVariant &value, const QString &mask)
{
    if (isEmpty(value))
        return {};
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString("dd.MM.yyyy");
    if (isText(value)) {
        bool numeric = false;
        const double x = value.toString().trimmed().toDouble(&numeric);
        return mask.isEmpty() || !numeric ? value.toString() : fixed(x, maskDecimals(mask));
    }
    const double x = value.toDouble();
    if (!mask.isEmpty())
        return fixed(x, maskDecimals(mask));
    // The default form: up to 15 significant digits, so sums of decimals print without binary noise.
    return printLocale().toString(x == 0 ? 0.0 : x, 'g', 15);
}

QVariant evaluateReportExpression(const QString &expression, const ReportSource &source, int row, int pageNumber)
{
    Parser parser(expression, source);
    const auto root = parser.parse(nullptr);
    return eval(*root, Context{source, row, pageNumber, nullptr});
}

ReportDocument generateReport(const ReportLayout &layout, const ReportSource &source,
                              const QMap<QString, QString> &captions, const QString &title)
{
    Generator generator(layout, source, captions);
    ReportDocument doc = generator.run();
    doc.title = title;
    return doc;
}

QSizeF ReportDocument::printableSize() const
{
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

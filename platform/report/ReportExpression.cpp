/*
 * Reads report values from three kinds of row source and compiles expression text into a tree that
 * is evaluated per row. Parser tokenizes as it goes and descends from comparison through addition
 * to primaries. It checks function arity and field names against the source while parsing, so
 * every error throws std::invalid_argument when the expression is built. Each sum() gets an index
 * into the expression's own vector of totals: accumulate() adds a row to them, value() reads them
 * and reset() zeroes them. formatReportValue turns results into printed text, and a mask gives
 * fixed decimals.
 */
#include "ReportExpression.h"

#include "Dataset.h"
#include "Decimal.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform {

// ---- Sources ------------------------------------------------------------------------------------------

bool DatasetReportSource::hasRow(int row) const
{
    // A dataset that is not open has no rows.
    return dataset_.isOpen() && row >= 0 && row < dataset_.recordCount();
}

bool DatasetReportSource::hasField(const QString &field) const
{
    return dataset_.hasField(field);
}

namespace {

// A value of a dataset as a report computes with it.
QVariant reportValue(const QVariant &v, QMetaType type)
{
    // A null field becomes an invalid QVariant, which formatting prints as empty text.
    if (v.isNull())
        return {};
    // Decimals arrive exactly, as text; the report computes with them as numbers.
    return isNumberType(type) ? QVariant(v.toString().toDouble()) : v;
}

} // namespace

QVariant DatasetReportSource::value(int row, const QString &field) const
{
    return reportValue(dataset_.valueAt(row, field), dataset_.fieldType(field));
}

StreamedReportSource::StreamedReportSource(const Dataset &dataset, QString name)
    : rows_(std::make_unique<RowStream>(dataset)), name_(std::move(name))
{
}

StreamedReportSource::~StreamedReportSource() = default;

bool StreamedReportSource::hasRow(int row) const
{
    // The row asked for, the one before it and the one before that.
    constexpr int Held = 3;
    // Example: asking for row 5 while rows 0–2 are held reads rows 3, 4 and 5, dropping one from
    // the front each time, so firstHeld_ becomes 3 and rows 3–5 are held. Once the stream ends,
    // ended_ stops any further reads.
    while (!ended_ && row >= firstHeld_ + int(held_.size())) {
        if (!rows_->next()) {
            ended_ = true;
            break;
        }
        held_.push_back(rows_->row());
        if (int(held_.size()) > Held) {
            held_.pop_front();
            ++firstHeld_;
        }
    }
    // A row already dropped still answers true here; value() throws std::out_of_range for it.
    return row >= 0 && row < firstHeld_ + int(held_.size());
}

bool StreamedReportSource::hasField(const QString &field) const
{
    return rows_->fieldIndex(field) >= 0;
}

QVariant StreamedReportSource::value(int row, const QString &field) const
{
    // hasRow goes first because it may read forward to the row; a row past the end gives an empty
    // value.
    if (!hasRow(row))
        return {};
    if (row < firstHeld_)
        throw std::out_of_range(QString("row %1 of %2 is no longer held").arg(row).arg(name_).toStdString());
    const int column = rows_->fieldIndex(field);
    if (column < 0)
        return {};
    return reportValue(held_[size_t(row - firstHeld_)][column], rows_->fieldType(column));
}

bool TableReportSource::hasField(const QString &field) const
{
    return fields_.contains(field, Qt::CaseInsensitive);
}

QVariant TableReportSource::value(int row, const QString &field) const
{
    if (row < 0 || row >= rows_.size())
        return {};
    // Field names match case-insensitively and the first match wins; a row shorter than the field
    // list gives an empty value for the columns it lacks.
    for (int col = 0; col < fields_.size() && col < rows_[row].size(); ++col)
        if (fields_[col].compare(field, Qt::CaseInsensitive) == 0)
            return rows_[row][col];
    return {};
}

// ---- Expressions: the tree ----------------------------------------------------------------------------

struct ReportExpression::Node {
    enum class Kind { Number, Text, Field, PageNumber, If, Str, Sum, Add, Subtract, Compare };
    Kind kind;
    double number = 0;
    QString text; // literal, field name or comparison operator
    std::vector<std::unique_ptr<Node>> args;
    // For a Sum node, its slot in the expression's totals; -1 for every other kind.
    int sumIndex = -1;
};

// ---- Values -------------------------------------------------------------------------------------------

namespace {

bool isText(const QVariant &v)
{
    // Only a QString counts as text; numbers and dates do not.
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
    // Numbers print without thousands separators, with the decimal point of the default locale.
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
    // Example: 2.675 has one integer digit, so it is written with 14 decimals ("2.67500000000000")
    // and rounds to 2.68 at two decimals. 12345.678 gets 10 decimals, and from 10^15 upward it
    // gets none.
    const int intDigits = x >= 1 ? int(std::floor(std::log10(x))) + 1 : 1;
    // 15 significant digits: what a double holds exactly, so the rounding sees the number as it was written.
    const RoundedDigits rounded = roundHalfUp(QString::number(x, 'f', std::max(0, 15 - intDigits)), decimals);
    // A result that rounds to zero drops the minus sign, so -0.004 at two decimals prints no "-".
    QString text = (negative && !rounded.zero ? "-" : "") + rounded.whole;
    if (decimals > 0)
        text += printLocale().decimalPoint() + rounded.fraction;
    return text;
}

int maskDecimals(const QString &mask)
{
    const qsizetype point = mask.indexOf('.');
    // The decimals are the characters after the first point: "0.00" gives 2, and a mask without a
    // point gives 0.
    return point < 0 ? 0 : int(mask.size() - point - 1);
}

// ---- Expressions --------------------------------------------------------------------------------------

using Node = ReportExpression::Node;

struct Token {
    enum class Kind { End, Name, Number, Text, Symbol };
    Kind kind = Kind::End;
    QString text;
};

class Parser {
public:
    Parser(const QString &expression, const ReportSource &source) : source_(source), input_(expression)
    {
        // Reading the first token here keeps token_ as the one not yet consumed throughout
        // parsing.
        advance();
    }

    std::unique_ptr<Node> parse(int *sums)
    {
        // A null pointer refuses sum(); otherwise each sum() takes the next count from it.
        sums_ = sums;
        auto root = comparison();
        // The whole text must be consumed: "a = b = c" stops after "a = b" and fails on the second
        // "=".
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
            // Digits and points are taken together, so "1.2.3" becomes one token that primary()
            // rejects as a bad number.
            while (pos_ < input_.size() && (input_[pos_].isDigit() || input_[pos_] == '.'))
                ++pos_;
            token_ = {Token::Kind::Number, input_.mid(start, pos_ - start)};
        } else if (c == '\'') {
            QString text;
            for (++pos_;; ++pos_) {
                if (pos_ >= input_.size())
                    fail("unterminated text");
                if (input_[pos_] == '\'') {
                    // Two quotes inside a text stand for one, so 'it''s' reads as it's.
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
            // Two-character operators are tried first so that "<=" is not read as "<" followed by
            // "=".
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
        // Both sides are additive, so comparisons chain only inside parentheses.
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
        // Terms combine left to right: a - b + c is (a - b) + c.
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
        // A name followed by "(" is a function call; its name is upper-cased, so case does not
        // matter.
        if (accept("("))
            return function(t.text.toUpper());
        if (t.text.compare("PAGENUMBER", Qt::CaseInsensitive) == 0)
            return node(Node::Kind::PageNumber);
        QString field = t.text;
        // "Query.Field" is accepted only when the qualifier equals the source's name, case
        // ignored.
        if (accept(".")) {
            if (token_.kind != Token::Kind::Name)
                fail("field name expected after " + t.text + ".");
            if (t.text.compare(source_.name(), Qt::CaseInsensitive) != 0)
                fail("no query named " + t.text);
            field = token_.text;
            advance();
        }
        // Fields are checked against the source while parsing, so a missing field fails when the
        // expression is built, before any row is read.
        if (!source_.hasField(field))
            fail("no field " + field + " in " + source_.name());
        auto n = node(Node::Kind::Field);
        n->text = field;
        return n;
    }

    std::unique_ptr<Node> function(const QString &name)
    {
        std::vector<std::unique_ptr<Node>> args;
        // An empty pair of parentheses gives no arguments, which the arity check of each known
        // function then refuses.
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
            // Indices follow parsing order: "sum(a) + sum(b)" gives 0 and 1 and a totals vector of
            // two. In nested sums, the inner call is parsed first and takes the lower index.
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
    // Null while accumulating, so any sum() met during accumulation reads as 0.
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
        // Before any row (row -1) every field is empty.
        return c.row < 0 ? QVariant() : c.source.value(c.row, n.text);
    case Node::Kind::PageNumber:
        return double(c.page);
    case Node::Kind::If:
        // Only the chosen branch is evaluated. A condition is true when nonzero; an empty value,
        // or text that does not read as a number, counts as 0 and is false.
        return number(eval(*n.args[0], c)) != 0 ? eval(*n.args[1], c) : eval(*n.args[2], c);
    case Node::Kind::Str: {
        const QVariant v = eval(*n.args[0], c);
        // STR of an empty value gives "0", since an empty value counts as 0.
        return isText(v) ? v.toString() : formatReportValue(number(v), {});
    }
    case Node::Kind::Sum:
        return c.sums ? (*c.sums)[n.sumIndex] : 0.0;
    case Node::Kind::Add: {
        // Example: 'No ' + 5 gives "No 5", while two empty values give 0.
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
        // Two texts compare case-sensitively, code unit by code unit; otherwise both sides compare
        // as numbers, so '10' = 10 is true.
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
        // The result is 1 or 0, so a comparison can serve directly as an IF condition.
        return result ? 1.0 : 0.0;
    }
    }
    return {};
}

// Adds the row to every aggregate of an expression.
void addToSums(const Node &n, const Context &c, std::vector<double> &sums)
{
    // A Sum node adds its argument's value for the row and is not searched further. Every other
    // node is walked through all its arguments, so both branches of an IF that contain sums
    // accumulate, whatever the condition.
    if (n.kind == Node::Kind::Sum) {
        sums[n.sumIndex] += number(eval(*n.args[0], c));
        return;
    }
    for (const auto &a : n.args)
        addToSums(*a, c, sums);
}

} // namespace

// ---- Compiled expressions -----------------------------------------------------------------------------

ReportExpression::ReportExpression(const QString &text, const ReportSource &source, Aggregates aggregates)
    : source_(&source)
{
    int sums = 0;
    Parser parser(text, source);
    root_ = parser.parse(aggregates == Aggregates::Allowed ? &sums : nullptr);
    // One zeroed total for each sum() in the text.
    sums_.assign(size_t(sums), 0.0);
}

ReportExpression::~ReportExpression() = default;
ReportExpression::ReportExpression(ReportExpression &&) noexcept = default;
ReportExpression &ReportExpression::operator=(ReportExpression &&) noexcept = default;

QVariant ReportExpression::value(int row, int page) const
{
    // Evaluates the tree with the current totals, so sum() shows everything accumulated since the
    // last reset.
    return eval(*root_, Context{*source_, row, page, &sums_});
}

void ReportExpression::accumulate(int row, int page)
{
    // The report generator calls this once per detail row, before that row's detail band prints.
    addToSums(*root_, Context{*source_, row, page, nullptr}, sums_);
}

void ReportExpression::reset()
{
    std::fill(sums_.begin(), sums_.end(), 0.0);
}

// ---- Public functions ---------------------------------------------------------------------------------

QString formatReportValue(const QVariant &value, const QString &mask)
{
    // An empty value prints as empty text, not as 0.
    if (isEmpty(value))
        return {};
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString("dd.MM.yyyy");
    if (isText(value)) {
        bool numeric = false;
        const double x = value.toString().trimmed().toDouble(&numeric);
        // Text that reads as a number is reformatted under a mask; without a mask, or when it is
        // not numeric, it prints unchanged.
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
    // A one-off compile with aggregates refused, so any sum() in the text throws
    // std::invalid_argument.
    return ReportExpression(expression, source, ReportExpression::Aggregates::Refused).value(row, pageNumber);
}

} // namespace platform

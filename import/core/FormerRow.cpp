/*
 * Checks the fields of one former row against what the target columns accept and returns them as
 * QVariants ready to bind, or throws BadValue through refuse(). Numbers are parsed into exact
 * decimal digit strings (Digits), so range and precision checks never go through floating point.
 * Dates are accepted in ISO or dotted form. IfEmpty chooses what an empty value becomes, and
 * shown() renders the raw value for messages.
 */
#include "FormerRow.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>

namespace LegacyImport {

namespace {

// A number as its decimal digits, however the former database wrote it (a comma for the point, an exponent).
struct Digits {
    bool negative = false;
    QString whole;    // without leading zeros: empty for 0
    QString fraction; // without trailing zeros

    bool zero() const { return whole.isEmpty() && fraction.isEmpty(); }
    QString text() const
    {
        const QString digits = (whole.isEmpty() ? QString("0") : whole) + (fraction.isEmpty() ? "" : "." + fraction);
        // A negative zero prints as "0", not "-0".
        return negative && !zero() ? "-" + digits : digits;
    }
};

std::optional<Digits> parseNumber(const QString &text)
{
    // Captures an optional sign, the whole digits, an optional point or comma with fraction
    // digits, and an optional exponent; "12." and ".5" both match.
    static const QRegularExpression shape(R"(^([+-]?)(\d*)(?:[.,](\d*))?(?:[eE]([+-]?\d+))?$)");
    const QRegularExpressionMatch m = shape.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QString digits = m.captured(2) + m.captured(3);
    // Rejects a bare sign or a lone point, which the pattern lets through.
    if (digits.isEmpty())
        return std::nullopt;
    // point is the position of the decimal point within the concatenated digits; "1,25e1" gives
    // digits "125" and point 1+1=2, so the whole part is "12" and the fraction "5".
    qint64 point = m.captured(2).size();
    if (const QString exponent = m.captured(4); !exponent.isEmpty()) {
        // An exponent past these bounds leaves the number far beyond every limit, or with more decimals than
        // any column takes: the verdict is the same as for the exact digits.
        const qint64 shift = exponent.size() > 6 ? (exponent.startsWith('-') ? -1000 : 1000) : exponent.toLongLong();
        point += std::clamp<qint64>(shift, -1000, 1000);
    }
    Digits d;
    d.negative = m.captured(1) == "-";
    if (point <= 0) {
        // "1e-3": point is 1-3=-2, so the fraction becomes "00"+"1"="001", which is 0.001.
        d.fraction = QString(-point, '0') + digits;
    } else if (point >= digits.size()) {
        // "5e2": digits "5", point 3, so the whole part is "500".
        d.whole = digits + QString(point - digits.size(), '0');
    } else {
        d.whole = digits.left(point);
        d.fraction = digits.mid(point);
    }
    // "007,50" normalises to whole "7" and fraction "5".
    while (d.whole.startsWith('0'))
        d.whole.remove(0, 1);
    while (d.fraction.endsWith('0'))
        d.fraction.chop(1);
    return d;
}

bool isEmpty(const SourceValue &v)
{
    // NULL and blank-only values both count as empty.
    return !v || v->trimmed().isEmpty();
}

QString rangeText(WholeRange range)
{
    return QString("от %1 до %2").arg(range.min).arg(range.max);
}

} // namespace

SourceValue FormerRow::raw(const QString &field) const
{
    const int column = rows_.field(field);
    if (column < 0)
        throw BadValue(QString("в прежней таблице нет поля %1").arg(field));
    return rows_.rows[row_][column];
}

QString FormerRow::shown(const QString &field) const
{
    const SourceValue v = raw(field);
    if (!v)
        return "пусто";
    QString text;
    // At most 60 characters are shown, and control characters are escaped, so the message stays on
    // one line.
    for (const QChar c : v->left(60)) {
        if (c == '\n')
            text += "\\n";
        else if (c == '\t')
            text += "\\t";
        else if (c.unicode() < 0x20)
            text += QString("\\x%1").arg(c.unicode(), 2, 16, QChar('0'));
        else
            text += c;
    }
    if (v->size() > 60)
        text += "…";
    // A blank-only value is wrapped in guillemets so its spaces are visible.
    return v->trimmed().isEmpty() ? "«" + text + "»" : text;
}

void FormerRow::refuse(const QString &field, const QString &why) const
{
    throw BadValue(QString("поле %1: %2 — %3").arg(field, shown(field), why));
}

QVariant FormerRow::whole(const QString &field, WholeRange range, IfEmpty empty) const
{
    const SourceValue v = raw(field);
    if (isEmpty(v)) {
        if (empty == IfEmpty::Zero)
            return 0;
        if (empty == IfEmpty::Null)
            return QVariant(QMetaType::fromType<int>());
        // With IfEmpty::Refuse, control ends here, because refuse() never returns.
        refuse(field, "нужно целое число " + rangeText(range));
    }
    const std::optional<Digits> d = parseNumber(*v);
    // "5.0" passes as 5 because trailing fraction zeros were already stripped.
    if (!d || !d->fraction.isEmpty())
        refuse(field, "не целое число (допустимо " + rangeText(range) + ")");
    // Nineteen digits and more lie beyond every range here.
    const bool huge = d->whole.size() > 18;
    // With 19 or more digits the value could overflow qint64, so only the sign decides: a positive
    // value is too large and a negative one too small.
    const qint64 value = huge ? 0 : (d->negative ? -1 : 1) * d->whole.toLongLong();
    if ((huge && !d->negative) || (!huge && value > range.max))
        refuse(field, QString("больше допустимого %1").arg(range.max));
    // With range 0..32767, "-40000" gives value -40000 below min and is refused as less than 0.
    if (huge || value < range.min)
        refuse(field, QString("меньше допустимого %1").arg(range.min));
    return int(value);
}

QVariant FormerRow::decimal(const QString &field, int wholeDigits, int decimals, IfEmpty empty) const
{
    const SourceValue v = raw(field);
    if (isEmpty(v)) {
        if (empty == IfEmpty::Zero)
            return QString("0");
        if (empty == IfEmpty::Null)
            return QVariant(QMetaType::fromType<QString>());
        refuse(field, "нужно число");
    }
    const std::optional<Digits> d = parseNumber(*v);
    if (!d)
        refuse(field, "не число");
    // "-0" passes, since it is zero.
    if (d->negative && !d->zero())
        refuse(field, "меньше допустимого 0");
    if (d->whole.size() > wholeDigits) {
        // With 9 whole digits and 4 decimals, "1000000000" has 10 whole digits and is refused as
        // above 999999999.9999. With decimals -1 the fraction is unbounded, so the message names
        // only the whole digits.
        refuse(field, decimals < 0 ? QString("больше допустимого: до запятой не больше %1 цифр").arg(wholeDigits)
                                   : QString("больше допустимого %1.%2")
                                         .arg(QString(wholeDigits, '9'), QString(decimals, '9')));
    }
    if (decimals >= 0 && d->fraction.size() > decimals)
        refuse(field, QString("больше %1 знаков после запятой").arg(decimals));
    // Returns the normalised digits as text, e.g. "0012,50" becomes "12.5".
    return d->text();
}

QVariant FormerRow::text(const QString &field, int maxLength, IfEmpty empty) const
{
    const SourceValue v = raw(field);
    if (!v) {
        if (empty == IfEmpty::Refuse)
            refuse(field, "нужен текст");
        // A NULL value becomes a typed NULL string under both Zero and Null.
        return QVariant(QMetaType::fromType<QString>());
    }
    const QString text = v->trimmed();
    // A blank but non-NULL value comes back as an empty string, not NULL, unless empty values are
    // refused.
    if (text.isEmpty() && empty == IfEmpty::Refuse)
        refuse(field, "нужен текст");
    if (text.contains(QChar(0)))
        refuse(field, "символ с кодом 0, которого база данных не принимает");
    if (text.size() > maxLength)
        refuse(field, QString("длиннее допустимых %1 знаков").arg(maxLength));
    return text;
}

namespace {

// A date and time of one of the usual written forms that exists.
struct Moment {
    QDate date;
    QString time; // "HH:mm:ss" with the fraction of a second as written
};

// "2024-03-01", "2024-03-01 17:30:00.5", "01.03.2024 17:30"; the date and the time as written, or why not.
std::optional<Moment> parseMoment(const QString &text, QString *why)
{
    // The ISO form accepts a 'T' or a space before the time, optional seconds and up to six
    // fraction digits; the dotted form has no fraction.
    static const QRegularExpression iso(
        R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,6}))?)?)?$)");
    static const QRegularExpression dotted(R"(^(\d{1,2})\.(\d{1,2})\.(\d{4})(?: (\d{1,2}):(\d{2})(?::(\d{2}))?)?$)");
    QRegularExpressionMatch m = iso.match(text.trimmed());
    int year, month, day;
    if (m.hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else {
        m = dotted.match(text.trimmed());
        if (!m.hasMatch()) {
            *why = "не дата (ожидается, например, 2024-03-01)";
            return std::nullopt;
        }
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        year = m.captured(3).toInt();
    }
    Moment moment;
    moment.date = QDate(year, month, day);
    // Without a time the moment is midnight.
    const QTime time(m.captured(4).isEmpty() ? 0 : m.captured(4).toInt(), m.captured(5).toInt(),
                     m.captured(6).toInt());
    // QDate refuses days such as 2023-02-30, and QTime refuses hours past 23 or minutes past 59.
    if (!moment.date.isValid() || !time.isValid()) {
        *why = "нет такой даты";
        return std::nullopt;
    }
    // Both forms match four-digit years only, so only the lower bound needs checking; year 0999 is
    // refused.
    if (year < Years.min) {
        *why = QString("год меньше допустимого %1").arg(Years.min);
        return std::nullopt;
    }
    // The fraction is kept as written: "17:30:00.5" stays "17:30:00.5".
    moment.time = time.toString("HH:mm:ss") + (m.captured(7).isEmpty() ? "" : "." + m.captured(7));
    return moment;
}

} // namespace

QVariant FormerRow::date(const QString &field, IfEmpty empty) const
{
    const QVariant moment = dateTime(field, empty);
    // The first ten characters are "yyyy-MM-dd", which drops the time.
    return moment.isNull() ? moment : QVariant(moment.toString().left(10));
}

QVariant FormerRow::dateTime(const QString &field, IfEmpty empty) const
{
    const SourceValue v = raw(field);
    if (isEmpty(v)) {
        // IfEmpty::Zero refuses here as well: only Null lets an empty date through.
        if (empty != IfEmpty::Null)
            refuse(field, "нужна дата");
        return QVariant(QMetaType::fromType<QString>());
    }
    QString why;
    const std::optional<Moment> moment = parseMoment(*v, &why);
    if (!moment)
        refuse(field, why);
    // The result is, for example, "2024-03-01 00:00:00" for a date written without a time.
    return moment->date.toString("yyyy-MM-dd") + " " + moment->time;
}

} // namespace LegacyImport

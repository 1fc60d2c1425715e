/*
 * Rounds and rewrites decimals on their digit strings, never through a binary floating value.
 * roundHalfUp cuts the fraction to length, then carries a one through the digits when the first
 * dropped digit is 5 or more. exactDecimal parses sign, digits, point and exponent into a digit
 * string and a point position, then pads and trims that to the one spelling.
 */
#include "Decimal.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

RoundedDigits roundHalfUp(const QString &plain, int decimals)
{
    const qsizetype point = plain.indexOf('.');
    QString whole = point < 0 ? plain : plain.left(point);
    QString fraction = point < 0 ? QString() : plain.mid(point + 1);
    if (whole.isEmpty())
        whole = "0";
    // Only the first dropped digit decides: "2.345" to 2 places looks at '5' and goes up to 2.35,
    // while "2.3449" looks at '4' and stays at 2.34.
    const bool up = fraction.size() > decimals && fraction[decimals] >= '5';
    fraction = fraction.left(decimals).leftJustified(decimals, '0');
    QString all = whole + fraction;
    if (up) {
        qsizetype i = all.size() - 1;
        for (; i >= 0 && all[i] == '9'; --i)
            all[i] = '0';
        // A carry through all nines adds a digit: "9.995" to 2 places gives "999", then "000",
        // then "1000", which splits as "10" and "00".
        if (i < 0)
            all.prepend('1');
        else
            all[i] = QChar(all[i].unicode() + 1);
    }
    RoundedDigits result;
    result.whole = all.left(all.size() - decimals);
    result.fraction = all.right(decimals);
    result.zero = std::all_of(all.cbegin(), all.cend(), [](QChar d) { return d == '0'; });
    return result;
}

std::optional<QString> exactDecimal(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    const bool negative = i < t.size() && t[i] == '-';
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        ++i;
    QString digits;
    qsizetype point = -1; // digits before the point
    for (; i < t.size(); ++i) {
        if (t[i].isDigit() && t[i].unicode() < 128)
            digits += t[i];
        else if (t[i] == '.' && point < 0)
            point = digits.size();
        else
            break;
    }
    if (digits.isEmpty())
        return std::nullopt;
    if (point < 0)
        point = digits.size();
    // The exponent moves the point: "1.25e+3" has digits "125" with the point after one of them,
    // moved to four, so the padding below gives "1250". The bound of 400 limits how many zeros are
    // added.
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        bool ok = false;
        const int exponent = t.mid(i + 1).toInt(&ok);
        if (!ok || std::abs(exponent) > 400)
            return std::nullopt;
        point += exponent;
        i = t.size();
    }
    // Anything left after the digits, the point and the exponent, as in "12abc" or "1.2.3", makes
    // the text no decimal.
    if (i != t.size())
        return std::nullopt;
    // Zeros that carry nothing: leading ones before the point, trailing ones after it.
    while (point < 0) {
        digits.prepend('0');
        ++point;
    }
    while (digits.size() < point)
        digits += '0';
    QString whole = digits.left(point);
    QString fraction = digits.mid(point);
    while (whole.size() > 1 && whole[0] == '0')
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = "0";
    while (fraction.endsWith('0'))
        fraction.chop(1);
    const bool zero = whole == "0" && fraction.isEmpty();
    return (negative && !zero ? "-" : "") + whole + (fraction.isEmpty() ? QString() : "." + fraction);
}

} // namespace platform

#include "Decimal.h"

#include <algorithm>

namespace platform {

RoundedDigits roundHalfUp(const QString &plain, int decimals)
{
    const qsizetype point = plain.indexOf('.');
    QString whole = point < 0 ? plain : plain.left(point);
    QString fraction = point < 0 ? QString() : plain.mid(point + 1);
    if (whole.isEmpty())
        whole = "0";
    const bool up = fraction.size() > decimals && fraction[decimals] >= '5';
    fraction = fraction.left(decimals).leftJustified(decimals, '0');
    QString all = whole + fraction;
    if (up) {
        qsizetype i = all.size() - 1;
        for (; i >= 0 && all[i] == '9'; --i)
            all[i] = '0';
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

} // namespace platform

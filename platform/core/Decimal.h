// Decimal rounding on the digits themselves, half away from zero, as money is rounded on paper.
#pragma once

#include <QString>

namespace platform {

// A decimal's magnitude as a whole part and exactly `decimals` fraction digits, rounded half up on its digits.
struct RoundedDigits {
    QString whole;
    QString fraction;
    bool zero = true; // every digit is 0 (so a minus sign would mean nothing)
};

// plain: the unsigned decimal text "123.4567" (or "123"); the result is rounded to `decimals` places.
RoundedDigits roundHalfUp(const QString &plain, int decimals);

} // namespace platform

// Decimals on their digits: rounding half away from zero, as money is rounded on paper, and the one way of
// writing a decimal that tells two of them apart.
#pragma once

#include <QString>

#include <optional>

namespace platform {

// A decimal's magnitude as a whole part and exactly `decimals` fraction digits, rounded half up on its digits.
struct RoundedDigits {
    QString whole;
    QString fraction;
    bool zero = true; // every digit is 0 (so a minus sign would mean nothing)
};

// plain: the unsigned decimal text "123.4567" (or "123"); the result is rounded to `decimals` places.
RoundedDigits roundHalfUp(const QString &plain, int decimals);

// The decimal a text writes ("-0012.500", "1.25e+3", " 4.5 "), written the one way: no leading or trailing
// zeros, a point, no exponent, "0" for zero ("-12.5", "1250", "4.5"). Nothing for a text that is no decimal.
std::optional<QString> exactDecimal(const QString &text);

} // namespace platform

// Number rules of a journal entry: rounding and writing prices, the painting rule, limits of the columns.
#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace EntryRules {

// Rounded to 4 decimal places, halves to even.
double round4(double value);
// Shortest general form (up to 15 significant digits, no trailing zeros) with the workstation's separator.
QString displayNumber(double value);
// The price as the entry stores it: rounded to 4 places, shortest form, always with a point.
QString priceText(double price);
// Whether an entry of entryDate is priced as a weekend's: on the journal's own date the journal's weekend box
// decides (it may be ticked by hand for a holiday), on any other date the day of the week.
bool weekendEntry(const QDate &journalDate, const QDate &entryDate, bool journalWeekendBox);
// Operations whose description names "КРАСКА" in any letter case need a colour number.
bool isPainting(const QString &description);

// One number box of the editor: its name for messages and the largest value its column holds.
struct NumberField {
    QString caption;
    qint64 maximum;
};

inline const NumberField Quantity{"Кол-во", 2147483647};
inline const NumberField Rejects{"Брак", 32767};
inline const NumberField Hours{"Время", 24};
inline const NumberField Colour{"Цвет", 2147483647};

// The message for a box whose digits exceed what its column holds, or nothing when the value fits.
std::optional<QString> outOfRange(const NumberField &field, const QString &digits);

} // namespace EntryRules

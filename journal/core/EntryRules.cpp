#include "EntryRules.h"

#include <QLocale>
#include <cmath>

namespace EntryRules {

double round4(double value)
{
    // nearbyint rounds halves to even in the default rounding mode; the scaled value is first
    // brought to 9 significant decimals so that 0.00005-style halves are seen as halves.
    const double scaled = value * 10000.0;
    const double cleaned = std::round(scaled * 1e5) / 1e5;
    return std::nearbyint(cleaned) / 10000.0;
}

QString displayNumber(double value)
{
    return QLocale().toString(value, 'g', 15);
}

QString priceText(double price)
{
    return QLocale::c().toString(round4(price), 'g', 15);
}

bool weekendEntry(const QDate &journalDate, const QDate &entryDate, bool journalWeekendBox)
{
    if (entryDate == journalDate)
        return journalWeekendBox;
    return entryDate.dayOfWeek() == Qt::Saturday || entryDate.dayOfWeek() == Qt::Sunday;
}

bool isPainting(const QString &description)
{
    return description.toUpper().contains("КРАСКА");
}

std::optional<QString> outOfRange(const NumberField &field, const QString &digits)
{
    bool ok = false;
    const qint64 value = digits.trimmed().toLongLong(&ok);
    if (digits.trimmed().isEmpty() || (ok && value <= field.maximum))
        return std::nullopt;
    return QString("Значение поля «%1» не может быть больше %2.").arg(field.caption).arg(field.maximum);
}

} // namespace EntryRules

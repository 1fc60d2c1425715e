/*
 * Compares the values an editor showed with the values read again from the store. Numbers are
 * compared as exact decimal text, and empty values equal only each other.
 */
#include "ChangedElsewhere.h"

#include "Dataset.h"
#include "Decimal.h"

#include <QLocale>

namespace platform {

namespace {

bool isEmpty(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

bool isNumber(const QVariant &v)
{
    return isNumberType(v.metaType());
}

// The decimal a value is: whole numbers by their digits, binary fractions by the shortest decimal that reads
// back as the same double (what the server writes for them), texts as written.
std::optional<QString> decimalOf(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Float:
    case QMetaType::Double:
        // A double 0.1 becomes "0.1", the shortest text that reads back as that double, not its
        // long binary expansion.
        return exactDecimal(QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest));
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UInt:
    case QMetaType::UShort:
        return QString::number(v.toULongLong());
    default:
        if (isNumber(v))
            return QString::number(v.toLongLong());
        return exactDecimal(v.toString());
    }
}

} // namespace

bool sameAsShown(const QVariant &shown, const QVariant &stored, QMetaType storedType)
{
    if (isEmpty(shown) || isEmpty(stored))
        return isEmpty(shown) && isEmpty(stored);
    // When either side yields no decimal, the comparison falls back to plain variant equality
    // below.
    if (isNumber(shown) || isNumber(stored) || isNumberType(storedType)) {
        const std::optional<QString> a = decimalOf(shown);
        const std::optional<QString> b = decimalOf(stored);
        if (a && b)
            return *a == *b;
    }
    return shown == stored;
}

bool sameAsShown(const QVariantList &shown, const QVariantList &stored)
{
    if (shown.size() != stored.size())
        return false;
    // No column type is passed here, so only values that are themselves numbers are compared as
    // decimals.
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (!sameAsShown(shown[i], stored[i]))
            return false;
    return true;
}

bool sameAsShown(const QVariantList &shown, const Dataset &row)
{
    const QStringList fields = row.fieldNames();
    // A row that reads back empty never matches, even when no values were shown.
    if (fields.size() != shown.size() || row.isEmpty())
        return false;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (!sameAsShown(shown[i], row.value(fields[i]), row.fieldType(fields[i])))
            return false;
    return true;
}

} // namespace platform

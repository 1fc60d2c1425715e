// "Changed elsewhere": the one rule of every editor that changes a stored row. The editor keeps the values of
// the row it showed when it opened; its save reads the row again, locked until the write ends, and goes on only
// while every one of those values is still stored. A row gone meanwhile was deleted elsewhere. What the editor
// neither showed nor writes may change elsewhere without stopping the save.
#pragma once

#include <QMetaType>
#include <QVariant>
#include <QVariantList>

namespace platform {

class Dataset;

// Whether a value is still stored as shown. A number is compared as the decimal it is (a value of a number
// type, or any value of a number column: `storedType`, the column's type as read), so 4.5 is "4.50", and two
// decimals that one binary double stands for still differ; any other value to the letter; NULL equals only
// NULL.
bool sameAsShown(const QVariant &shown, const QVariant &stored, QMetaType storedType = {});
// The same, value by value, for the values of a row in one order (read alike on both sides).
bool sameAsShown(const QVariantList &shown, const QVariantList &stored);
// The same for the current row of `row`, read again: its fields in their order against the shown values.
bool sameAsShown(const QVariantList &shown, const Dataset &row);

} // namespace platform

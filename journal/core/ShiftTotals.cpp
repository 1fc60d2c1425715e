/*
 * Adds up every row of an open shift dataset by its index, without moving the current row, and
 * turns the totals into one status line in the user's locale; a closed dataset gives all zeros.
 */
#include "ShiftTotals.h"

#include "Dataset.h"

#include <QLocale>
#include <cmath>

ShiftTotals ShiftTotals::of(const platform::Dataset &shift)
{
    ShiftTotals t;
    if (!shift.isOpen())
        return t;
    // The column positions are looked up once, so the loop reads each row by index rather than by
    // field name.
    const int time = shift.fieldIndex("time"), quantity = shift.fieldIndex("kol_vo"), rejects = shift.fieldIndex("brak"),
              pay = shift.fieldIndex("summa"), accepted = shift.fieldIndex("ok");
    for (int row = 0; row < shift.recordCount(); ++row) {
        ++t.entries;
        t.hours += shift.valueAt(row, time).toLongLong();
        t.quantity += shift.valueAt(row, quantity).toLongLong();
        t.rejects += shift.valueAt(row, rejects).toLongLong();
        // Rows are summed as whole kopecks so that no floating error builds up: a pay of 3.456
        // becomes 345.6 and rounds to 346.
        t.payCents += std::llround(shift.valueAt(row, pay).toDouble() * 100);
        const QString mark = shift.valueAt(row, accepted).toString();
        if (mark != "ok" && mark != "да")
            ++t.unaccepted;
    }
    return t;
}

QString ShiftTotals::text() const
{
    const QLocale l;
    // The kopecks are turned back into roubles with two decimals, so 1235 shows as 12.35.
    return QString("Записей: %1    Часы: %2    Кол-во: %3    Брак: %4    Итого: %5 р.    Не принято: %6")
        .arg(l.toString(entries), l.toString(hours), l.toString(quantity), l.toString(rejects),
             l.toString(double(payCents) / 100, 'f', 2), l.toString(unaccepted));
}

// Totals of the journal's shown shift: what the foreman sees under the grid.
#pragma once

#include <QString>

namespace platform {
class Dataset;
}

struct ShiftTotals {
    int entries = 0;
    qint64 hours = 0;
    qint64 quantity = 0;
    qint64 rejects = 0;
    qint64 payCents = 0; // the sum of the entries' pay, each already rounded to kopecks
    int unaccepted = 0;  // entries marked neither "ok" nor "да"

    // Sums the rows a shift query shows (all of them, whatever its current row).
    static ShiftTotals of(const platform::Dataset &shift);
    // One line for the status under the grid.
    QString text() const;
};

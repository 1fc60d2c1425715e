// The production summary of a period exported into a new workbook: one row per nomenclature group, colour,
// product kind and operation kind, with the boxes (mass) and the good quantity.
#pragma once

#include <QString>
#include <functional>

namespace platform {
class Dataset;
}

namespace sql {
// The report selection's XLS_Rep: parameters data1 and data2 (the period), a row per nomenclature group,
// colour, product kind, operation kind and mass per piece.
extern const char *const ProductionSummary;
} // namespace sql

// The operation kind as the export writes it: " (грунт)" appended for colour 1, " (цвет: N)" for a larger
// colour number, the kind alone otherwise.
QString operationWithColour(const QString &vid, int color);

// Opens the query (its parameters and filter set by the caller), writes the header and every row into a
// new workbook, shows it and closes the query. progress(written, total) runs once the workbook is open and
// after every row. Returns false, with the query closed and nothing written, when no workbook could be opened.
bool exportProductionSummary(platform::Dataset &XLS_Rep, const std::function<void(int written, int total)> &progress);

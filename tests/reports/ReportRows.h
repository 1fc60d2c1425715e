// The rows the report engine's tests print.
#pragma once

#include "ReportExpression.h"

namespace testing {

// Entries of two workers; the second worker made the same product as the first one.
inline platform::TableReportSource entries()
{
    return platform::TableReportSource("q", {"fio", "nom", "kolvo", "summa", "color"},
                                       {{"Петров", "Вагонка", 10, 12.5, 0},
                                        {"Петров", "Вагонка", 5, 0.125, 1},
                                        {"Петров", "Щит", 2, 7.0, 7},
                                        {"Сидоров", "Щит", 4, 1.1, QVariant()}});
}

} // namespace testing

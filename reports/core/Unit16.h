// Summary report by worker: per worker and nomenclature group the good quantity and the pay of the period.
#pragma once

#include "PrintedReport.h"

class TForm16 : public PrintedReport {
public:
    TForm16();
    ~TForm16() override;

    // Parameters data1 (from, inclusive) and data2 (to, exclusive).
    platform::Dataset t_Report;
    platform::Dataset &query() override { return t_Report; }
};

extern TForm16 *Form16;

// Summary report by product: per nomenclature group the boxes (mass) and the good quantity of the period.
#pragma once

#include "PrintedReport.h"

class TForm17 : public PrintedReport {
public:
    TForm17();
    ~TForm17() override;

    // Parameters data1 (from, inclusive) and data2 (to, exclusive).
    platform::Dataset t_Report;
    platform::Dataset &query() override { return t_Report; }
};

extern TForm17 *Form17;

// Detailed report by product: per nomenclature group every product, operation kind, colour and product kind
// with the rejects, the boxes (mass), the gross quantity and the pay of the period.
#pragma once

#include "PrintedReport.h"

class TForm21 : public PrintedReport {
public:
    TForm21();
    ~TForm21() override;

    // Parameters data1 (from, inclusive) and data2 (to, exclusive).
    platform::Dataset i_Report;
    platform::Dataset &query() override { return i_Report; }
};

extern TForm21 *Form21;

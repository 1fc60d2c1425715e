// Detailed report by worker: per worker every product, operation kind, colour and product kind with the
// rejects, the gross quantity and the pay of the period.
#pragma once

#include "PrintedReport.h"

class TForm20 : public PrintedReport {
public:
    TForm20();
    ~TForm20() override;

    // Parameters data1 (from, inclusive) and data2 (to, exclusive).
    platform::Dataset w_Report;
    platform::Dataset &query() override { return w_Report; }
};

extern TForm20 *Form20;

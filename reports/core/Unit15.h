// Monthly timesheet, printed: per worker the hours of every day of the month over all shifts and works.
#pragma once

#include "PrintedReport.h"

class TForm15 : public PrintedReport {
public:
    TForm15();
    ~TForm15() override;

    // The monthly summary: parameters mnth and yea (integers); fields fio and sd1 to sd31.
    platform::Dataset H_Tabel;
    platform::Dataset &query() override { return H_Tabel; }

    // Reads the month, titles the timesheet "<month> <year> г." and generates every page.
    platform::ReportDocument prepareMonth(int mnth, int yea);
    // The same timesheet generated as it is painted, its rows read forward from the server.
    platform::StreamedReport streamMonth(int mnth, int yea);

private:
    // Sets the month and the title; the query is left closed.
    void setMonth(int mnth, int yea);
};

extern TForm15 *Form15;

/*
 * Builds the landscape layout of the monthly timesheet and the TForm15 report that fills it from
 * H_Tabel. setMonth closes the query, sets mnth and yea and titles the page, so it must come
 * before generating anything; prepareMonth then opens the query and closes it through a
 * QueryCloser, while streamMonth leaves it to stream(). Form15 points at the instance most
 * recently built.
 */
#include "Unit15.h"

#include "MonthTimesheet.h"
#include "Unit6.h"

using namespace platform;
using namespace layout;

TForm15 *Form15 = nullptr;

namespace {

// Left edges of the day columns 1 to 31, in millimetres.
const double DayLeft[31] = {81.2,  87.8,  93.7,  100.0, 106.1, 112.4, 118.8, 125.4, 131.8, 137.6, 143.1,
                            148.7, 154.3, 159.8, 165.4, 170.9, 176.5, 182.0, 187.6, 193.1, 198.7, 204.3,
                            209.8, 215.4, 220.9, 226.5, 232.0, 237.6, 243.2, 248.7, 254.3};
const double DayWidth = 5.3;

ReportLayout monthlyTimesheet()
{
    QList<ReportElement> header{reportTitle("QRLabel33", 0, 80.4)};
    QList<ReportElement> detail{reportField("fio", 0, 80.4).withFont(10, false)};
    QStringList days;
    // Each of the 31 days gets a numbered header label and a detail field sdN at the same left
    // edge; only odd days are framed with dotted sides, so the columns alternate.
    for (int d = 1; d <= 31; ++d) {
        const double left = DayLeft[d - 1];
        header << reportLabel(QString::number(d), left, DayWidth, ReportAlign::Center).framed(ReportFrame::dottedSides());
        ReportElement cell = reportCentred(QString("sd%1").arg(d), left, DayWidth);
        if (d % 2 == 1)
            cell = cell.framed(ReportFrame::dottedSides());
        detail << cell;
        days << QString("sd%1").arg(d);
    }
    header << reportLabel("Итого", 264.6);
    // The total column evaluates sd1+sd2+...+sd31 for each row, drawn in bold.
    detail << reportCentred(days.join('+'), 264.6, 10.3).bold();

    ReportLayout l;
    l.orientation = ReportOrientation::Landscape;
    l.header = headerBand(6.6, 10, true, header);
    l.header.frame = ReportFrame::aboveAndBelow();
    // With the header on every page, the day numbers stay above the columns on each sheet.
    l.headerOnEveryPage = true;
    l.detail = band(6.3, 9, false, detail);
    l.detail.frame = ReportFrame::aboveAndBelow();
    l.pageFooter = band(4.5, 8, false, {reportRight("PAGENUMBER", 251.3, 25.7)});
    return l;
}

} // namespace

TForm15::TForm15() : PrintedReport("H_Tabel", "Табель", monthlyTimesheet()), H_Tabel(DataModule6->ADO_DB, timesheets::MonthSummarySql)
{
    Form15 = this;
}

TForm15::~TForm15()
{
    // The global is cleared only when it still points here, so destroying an older instance leaves
    // a newer one registered.
    if (Form15 == this)
        Form15 = nullptr;
}

void TForm15::setMonth(int mnth, int yea)
{
    H_Tabel.close();
    H_Tabel.setParam("mnth", mnth);
    H_Tabel.setParam("yea", yea);
    setCaption("QRLabel33", timesheets::monthTitle(yea, mnth) + " г.");
}

platform::ReportDocument TForm15::prepareMonth(int mnth, int yea)
{
    setMonth(mnth, yea);
    // The closer is built before open(), so H_Tabel is closed whether prepare() returns or throws.
    const QueryCloser closer(H_Tabel);
    H_Tabel.open();
    return prepare();
}

platform::StreamedReport TForm15::streamMonth(int mnth, int yea)
{
    setMonth(mnth, yea);
    return stream();
}

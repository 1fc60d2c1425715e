/*
 * Builds and previews the monthly timesheet: one row per worker, a column for each of the 31 days,
 * and a total column. monthlyTimesheet places every element in millimetres on a landscape page,
 * with a header band repeated on each page and a page-number footer. showPreview binds month and
 * year to H_Tabel, opens it, writes the month caption into the title label and previews the
 * report.
 */
#include "Unit15.h"

#include "Unit6.h"

using namespace platform;
using namespace layout;

TForm15 *Form15 = nullptr;

namespace {

// One row per worker: grouped by the worker as well as by the name, so that namesakes keep their own hours.
const char *const H_TabelSql = R"(select person.s_caption fio,sum(d1) as sd1,sum(d2) as sd2,sum(d3) as sd3,sum(d4) as sd4,
sum(d5) as sd5,sum(d6) as sd6,sum(d7) as sd7,sum(d8) as sd8,sum(d9) as sd9,
sum(d10) as sd10,sum(d11) as sd11,sum(d12) as sd12,sum(d13) as sd13,
sum(d14) as sd14,sum(d15) as sd15,sum(d16) as sd16,sum(d17) as sd17,
sum(d18) as sd18,sum(d19) as sd19,sum(d20) as sd20,sum(d21) as sd21,
sum(d22) as sd22,sum(d23) as sd23,sum(d24) as sd24,sum(d25) as sd25,
sum(d26) as sd26,sum(d27) as sd27,sum(d28) as sd28,sum(d29) as sd29,
sum(d30) as sd30,sum(d31) as sd31 from accounts_dep.h_tabel, cmn_contractor.person person where
h_tabel.w_id=person.s_code::t_integer and month=:mnth and
year=:yea group by fio, h_tabel.w_id order by fio, h_tabel.w_id)";

// Indexed by month - 1. QStringList::value returns an empty string for a month outside 1 to 12
// rather than failing.
const QStringList MonthNames{"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                             "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

// Left edges of the day columns 1 to 31, in millimetres.
const double DayLeft[31] = {81.2,  87.8,  93.7,  100.0, 106.1, 112.4, 118.8, 125.4, 131.8, 137.6, 143.1,
                            148.7, 154.3, 159.8, 165.4, 170.9, 176.5, 182.0, 187.6, 193.1, 198.7, 204.3,
                            209.8, 215.4, 220.9, 226.5, 232.0, 237.6, 243.2, 248.7, 254.3};
// The steps between the left edges run from 6.6 down to about 5.5 mm, so each cell is narrower
// than its slot.
const double DayWidth = 5.3;

ReportLayout monthlyTimesheet()
{
    QList<ReportElement> header{reportTitle("QRLabel33", 0, 80.4)};
    QList<ReportElement> detail{reportField("fio", 0, 80.4).withFont(10, false)};
    QStringList days;
    for (int d = 1; d <= 31; ++d) {
        const double left = DayLeft[d - 1];
        header << reportLabel(QString::number(d), left, DayWidth, ReportAlign::Center).framed(ReportFrame::dottedSides());
        ReportElement cell = reportCentred(QString("sd%1").arg(d), left, DayWidth);
        // Only odd days get dotted sides. Each even column takes its edges from its neighbours'
        // frames, so no edge is drawn twice.
        if (d % 2 == 1)
            cell = cell.framed(ReportFrame::dottedSides());
        detail << cell;
        days << QString("sd%1").arg(d);
    }
    header << reportLabel("Итого", 264.6);
    // The total's field text is the 31 sum fields joined by plus signs, "sd1+sd2+…+sd31", which
    // gives each worker's month total on their row.
    detail << reportCentred(days.join('+'), 264.6, 10.3).bold();

    ReportLayout l;
    l.orientation = ReportOrientation::Landscape;
    l.header = headerBand(6.6, 10, true, header);
    l.header.frame = ReportFrame::aboveAndBelow();
    l.headerOnEveryPage = true;
    l.detail = band(6.3, 9, false, detail);
    l.detail.frame = ReportFrame::aboveAndBelow();
    l.pageFooter = band(4.5, 8, false, {reportRight("PAGENUMBER", 251.3, 25.7)});
    return l;
}

} // namespace

TForm15::TForm15() : PrintedReport("H_Tabel", "Табель", monthlyTimesheet()), H_Tabel(DataModule6->ADO_DB, H_TabelSql)
{
    Form15 = this;
}

TForm15::~TForm15()
{
    if (Form15 == this)
        Form15 = nullptr;
}

void TForm15::showPreview(int mnth, int yea)
{
    // A dataset left open for an earlier month is closed first, so that the open below reads with
    // the new month and year.
    H_Tabel.close();
    H_Tabel.setParam("mnth", mnth);
    H_Tabel.setParam("yea", yea);
    const QueryCloser closer(H_Tabel);
    H_Tabel.open();
    // The month number is one-based and the list is zero-based. Month 3 with a given year shows
    // "Март <year> г.".
    setCaption("QRLabel33", MonthNames.value(mnth - 1) + " " + QString::number(yea) + " г.");
    preview();
}

/*
 * Prints the summary by worker: the query sums the good quantity (made minus rejects) and its pay
 * for each worker, product, operation kind and colour, from data1 inclusive to data2 exclusive.
 * The layout groups the rows by worker, then by nom. The constructor gives PrintedReport the
 * layout and binds the query to DataModule6's connection.
 */
#include "Unit16.h"

#include "Unit6.h"

using namespace platform;
using namespace layout;

TForm16 *Form16 = nullptr;

namespace {

// Grouped by the worker as well as by the name, so that two workers of the same name keep their own rows.
const char *const t_ReportSql = R"(select person.s_caption fio, w_id, sum(smena.kol_vo-smena.brak)::numeric as kolvo, 
sum((kol_vo-brak)*smena.cena) as summa,vid_oper.vid,
izdel.nom, oper.naimen, color from cmn_contractor.person person,accounts_dep.smena,accounts_dep.izdel,accounts_dep.vid_oper,
accounts_dep.oper where w_id=s_code::integer and izdel.id=smena.i_id and vid_oper.id=oper.vid
and oper.id=smena.o_id and smena.data<:data2 and smena.data>=:data1 
group by fio, w_id, izdel.nom, oper.naimen, vid_oper.vid, color order by fio, w_id, izdel.nom)";

ReportLayout summaryByWorker()
{
    ReportLayout l;
    l.header = headerBand(4.2, 10, true, {reportTitle("QRLabel1", 0.3)});
    // A shift of 10 made and 1 rejected at cena 1.5 gives kolvo 9 and summa 13.5. The nom footer
    // resets its totals for each nom, and the worker footer resets for each worker.
    l.groups = {
        {"t_Report.w_id",
         groupHeaderBand(6.6, {reportField("fio", 0.3)}),
         band(6.1, 9, true, {total("sum(summa)", 163.0, 23.8).masked("#0.00").resetting()})},
        {"t_Report.nom",
         groupHeaderBand(5.3, {reportField("nom", 0.3)}),
         band(5.3, 9, true,
              {total("sum(kolvo)", 137.8, 19.3).resetting(),
               total("sum(summa)", 163.0, 23.8).masked("#0.000").resetting()})},
    };
    // Only the worker footer, the outer group, gets a frame line below it.
    l.groups[0].footer.frame = ReportFrame::below();
    l.detail = band(4.2, 9, false,
                    {reportField(ProductKind, 13.2, 42.1),
                     reportCentred("vid", 56.9, 43.1),
                     reportField(ColourSuffix, 101.6, 34.7),
                     reportCentred("kolvo", 137.8, 19.3),
                     reportCentred("summa", 163.0, 23.5).masked("#0.000")});
    l.summary = grandTotalBand(5.8, 11, false,
                               {reportLabel("Итого:", 137.8, 23.1),
                                total("sum(summa)", 160.9, 28.0).masked("#0.00")});
    l.pageFooter = pageNumberFooter();
    return l;
}

} // namespace

TForm16::TForm16()
    : PrintedReport("t_Report", "Отчет по рабочим", summaryByWorker()), t_Report(DataModule6->ADO_DB, t_ReportSql)
{
    Form16 = this;
}

TForm16::~TForm16()
{
    // Leaves the global alone if another instance has replaced it since.
    if (Form16 == this)
        Form16 = nullptr;
}

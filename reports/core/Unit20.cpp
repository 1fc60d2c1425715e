/*
 * Prints the detailed report by worker: the query lists each worker's product marks, operation
 * kinds, operations and colours with the summed rejects, gross quantity and pay, from data1
 * inclusive to data2 exclusive. The layout prints these under one group per worker. That group's
 * footer totals rejects, quantity and pay and resets for the next worker, and a grand total ends
 * the report.
 */
#include "Unit20.h"

#include "Unit6.h"

using namespace platform;
using namespace layout;

TForm20 *Form20 = nullptr;

namespace {

// Grouped by the worker as well as by the name, so that two workers of the same name keep their own rows.
const char *const w_ReportSql = R"(select s_caption fio, w_id, izdel.marka, vid_oper.vid, oper.naimen, 
sum(smena.kol_vo)::numeric as kolvo, sum(smena.brak) as brk, sum((kol_vo-brak)*
smena.cena) as summa, color, sum(prize*(kol_vo-brak)*cena/100) as s_prize 
from cmn_contractor.person person,accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,accounts_dep.vid_oper where 
smena.o_id=oper.id and smena.w_id=s_code::integer and smena.i_id=izdel.id 
and smena.o_id=oper.id and w_id=s_code::integer and oper.vid=vid_oper.id 
and smena.data<:data2 and smena.data>=:data1 group by fio, w_id, marka, 
vid_oper.vid, oper.naimen, color order by fio, w_id, marka, vid_oper.vid, oper.naimen)";

// kolvo here is the gross sum(kol_vo), rejects included, while summa pays only the good part:
// shifts of 10 with 1 rejected and 20 with 2 rejected at cena 1.5 give kolvo 30, brk 3 and summa
// 40.5.
ReportLayout detailedByWorker()
{
    ReportLayout l;
    // The title fills the first 3.7 units of the header, and the column labels sit below it, over
    // the brk, kolvo and summa columns.
    l.header = headerBand(7.7, 9, true,
                          {reportTitle("QRLabel1", 0).withFont(10, true).placed(0, 3.7),
                           reportLabel("Брак", 124.1, 9.2).placed(3.7, 4.0),
                           reportLabel("Количество", 133.3, 24.1).placed(3.7, 4.0),
                           reportLabel("Сумма", 157.4, 32.6).placed(3.7, 4.0)});
    l.groups = {
        {"w_id",
         groupHeaderBand(5.3, {reportField("fio", 0.3)}),
         band(6.3, 9, true,
              {total("sum(brk)", 128.3, 9.0).resetting(),
               total("sum(kolvo)", 145.5, 19.3).resetting(),
               total("sum(summa)", 169.9, 19.6).masked("#0.00").resetting()})},
    };
    l.detail = band(4.2, 8, false,
                    {reportField("marka", 0.3, 41.0),
                     reportCentred("vid", 42.9, 29.1),
                     reportCentred("color", 73.6, 16.1),
                     reportField(ProductKind, 91.3, 29.9),
                     reportCentred("brk", 128.1, 9.0),
                     reportCentred("kolvo", 146.3, 17.5),
                     reportCentred("summa", 169.9, 19.6).masked("#0.00")});
    l.summary = grandTotalBand(5.8, 11, true,
                               {reportLabel("Итого:", 106.1, 25.9),
                                total("sum(brk)", 132.0, 11.4),
                                total("sum(kolvo)", 145.0, 19.3),
                                total("sum(summa)", 165.9, 23.5).masked("#0.00")});
    l.pageFooter = pageNumberFooter();
    return l;
}

} // namespace

TForm20::TForm20()
    : PrintedReport("w_Report", "Детальный отчет по рабочим", detailedByWorker()), w_Report(DataModule6->ADO_DB, w_ReportSql)
{
    Form20 = this;
}

TForm20::~TForm20()
{
    if (Form20 == this)
        Form20 = nullptr;
}

/*
 * Prints the detailed report by product: the query lists each nom's product marks, operation
 * kinds, operations and colours with the summed rejects, mass, gross quantity and pay, from data1
 * inclusive to data2 exclusive. The layout groups the rows by nom. Each nom's footer totals the
 * four columns and resets for the next nom, and a grand total of them ends the report.
 */
#include "Unit21.h"

#include "Unit6.h"

using namespace platform;
using namespace layout;

TForm21 *Form21 = nullptr;

namespace {

// Unlike the summary by product, mass here comes from the gross quantity: massa 0.5 with shifts of
// 10 and 20 made and 3 rejected gives mass 15.00, not 13.50.
const char *const i_ReportSql = R"(select izdel.marka, vid_oper.vid vid, oper.naimen, izdel.nom,
sum(smena.kol_vo)::numeric as kolvo, sum(smena.brak) as brk, 
sum((kol_vo-brak)*smena.cena) as summa, color, round((izdel.massa*sum(smena.kol_vo))::numeric,2) as mass 
from accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,accounts_dep.vid_oper where smena.o_id=oper.id and smena.i_id=izdel.id 
and smena.o_id=oper.id and oper.vid=vid_oper.id and smena.data<:data2 and 
smena.data>=:data1 group by izdel.nom, marka, vid_oper.vid, oper.naimen, color,massa 
order by izdel.nom,marka, vid_oper.vid, oper.naimen)";

ReportLayout detailedByProduct()
{
    ReportLayout l;
    l.header = headerBand(7.7, 10, true,
                          {reportTitle("QRLabel1", 0).withFont(9, true).placed(0, 3.7),
                           reportLabel("Брак", 124.4, 10.5).placed(3.7, 4.0),
                           reportLabel("Коробки", 134.9, 18.6).placed(3.7, 4.0),
                           reportLabel("Кол-во", 153.5, 20.3).placed(3.7, 4.0),
                           reportLabel("Сумма", 173.8, 16.2).placed(3.7, 4.0)});
    l.groups = {
        {"nom",
         groupHeaderBand(5.3, {reportField("nom", 0.3)}),
         band(5.3, 9, true,
              {total("sum(brk)", 124.4, 8.4).resetting(),
               total("sum(mass)", 132.8, 18.8).masked("#0.00").resetting(),
               total("sum(kolvo)", 152.1, 16.7).resetting(),
               total("sum(summa)", 169.9, 20.1).masked("#0.00").resetting()})},
    };
    // Each row's summa prints with three decimals, while the nom footer and the grand total print
    // it with two.
    l.detail = band(4.2, 9, false,
                    {reportField("marka", 1.1, 51.5),
                     reportField("vid", 52.9, 27.8),
                     reportCentred("color", 81.2, 11.0),
                     reportField(ProductKind, 92.6, 31.0),
                     reportCentred("brk", 124.4, 8.4),
                     reportCentred("mass", 133.6, 18.5),
                     reportCentred("kolvo", 152.1, 16.7),
                     reportCentred("summa", 169.9, 20.1).masked("#0.000")});
    // The grand totals sit in the same columns as the nom footer's totals, beside the bold label.
    l.summary = grandTotalBand(6.6, 11, false,
                               {reportLabel("Итого:", 99.7, 24.7).bold(),
                                total("sum(brk)", 124.4, 8.4),
                                total("sum(mass)", 132.8, 18.8),
                                total("sum(kolvo)", 152.1, 16.7),
                                total("sum(summa)", 169.9, 20.1).masked("#0.00")});
    l.pageFooter = pageNumberFooter();
    return l;
}

} // namespace

TForm21::TForm21()
    : PrintedReport("i_Report", "Детальный отчет по продукции", detailedByProduct()), i_Report(DataModule6->ADO_DB, i_ReportSql)
{
    Form21 = this;
}

TForm21::~TForm21()
{
    if (Form21 == this)
        Form21 = nullptr;
}

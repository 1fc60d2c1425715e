/*
 * Prints the summary by product: the query sums the good quantity and its mass for each nom,
 * product, operation kind and colour, from data1 inclusive to data2 exclusive, through
 * DataModule6's connection. The layout groups the rows by nom, with a footer and a grand total for
 * both columns.
 */
#include "Unit17.h"

#include "Unit6.h"

using namespace platform;
using namespace layout;

TForm17 *Form17 = nullptr;

namespace {

const char *const t_ReportSql = R"(select sum(smena.kol_vo-smena.brak)::numeric as kolvo, vid_oper.vid,
izdel.nom, oper.naimen, color,  round((izdel.massa*sum(smena.kol_vo-smena.brak))::numeric,2) as mass
from accounts_dep.smena,accounts_dep.izdel,accounts_dep.vid_oper, accounts_dep.oper where izdel.id=smena.i_id and vid_oper.id=oper.vid
and oper.id=smena.o_id and smena.data<:data2 and smena.data>=:data1 
group by izdel.nom,color, oper.naimen, vid_oper.vid, izdel.massa order by izdel.nom)";

ReportLayout summaryByProduct()
{
    ReportLayout l;
    l.header = headerBand(7.7, 10, true,
                          {reportTitle("QRLabel1", 0).placed(0, 3.7),
                           reportLabel("Коробки", 136.3, 28.8).placed(3.7, 4.0),
                           reportLabel("Количество", 165.1, 24.9).placed(3.7, 4.0)});
    l.groups = {
        {"nom",
         groupHeaderBand(5.3, {reportField("nom", 0.3)}),
         band(5.3, 9, true,
              {total("sum(mass)", 133.6, 19.3).resetting(), total("sum(kolvo)", 163.0, 23.8).resetting()})},
    };
    l.detail = band(4.2, 9, false,
                    {reportField(ProductKind, 13.2, 40.0),
                     reportCentred("vid", 54.8, 36.2),
                     reportField(ColourSuffix, 92.6, 39.4),
                     reportCentred("mass", 133.6, 19.3),
                     reportCentred("kolvo", 163.0, 23.5)});
    l.summary = grandTotalBand(5.8, 11, false,
                               {reportLabel("Итого:", 106.4, 24.8),
                                total("sum(mass)", 131.2, 23.5).masked("#0"),
                                total("sum(kolvo)", 160.9, 28.0).bold()});
    l.pageFooter = pageNumberFooter();
    return l;
}

} // namespace

TForm17::TForm17()
    : PrintedReport("t_Report", "Отчет по продукции", summaryByProduct()), t_Report(DataModule6->ADO_DB, t_ReportSql)
{
    Form17 = this;
}

TForm17::~TForm17()
{
    if (Form17 == this)
        Form17 = nullptr;
}

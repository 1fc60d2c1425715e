/*
 * Builds the shared data module: one connection, the fixed reference and shift queries bound to
 * it, the three per-shift timesheet queries from sql::shiftTimesheet, and scratch objects whose
 * text callers replace before each run. The constructor tags the session with the host name and
 * gives the shift queries their default acceptance parameter and filter. CheckExists and
 * FixDecimal help build statements. shiftQuery and timesheetQuery map a shift number to its
 * dataset. Members are built in declaration order, so ADO_DB exists before every dataset and
 * command that is handed it.
 */
#include "Unit6.h"

#include <QSysInfo>

#include "Messages.h"
#include "TimesheetQueries.h"

// Starts null; anything using it needs a TDataModule6 created and assigned first.
TDataModule6 *DataModule6 = nullptr;

namespace sql {

const char *const Workers = "select * from accounts_dep.person order by fio";
const char *const Izdel = "select *  from accounts_dep.IZDEL order by marka";
const char *const Vid_oper = "select * from accounts_dep.VID_OPER order by vid";

// Returns one row per operation: norma counts its norm rows, and cena is the lowest price among
// them. nmn labels the operation by whether naimen is 0.
const char *const Oper =
    "select izdel.MARKA, vid_oper.VID, oper.NAIMEN, (SELECT (CASE naimen WHEN 0 THEN 'Готовая продукция' ELSE 'Заготовки' END)) as nmn,\n"
    "count(o_id) norma, min(price)::numeric cena,\n"
    "oper.id, oper.i_id, oper.VID as oper_vid from accounts_dep.norm,accounts_dep.OPER,accounts_dep.IZDEL,accounts_dep.VID_OPER where OPER.i_id=IZDEL.id and norm.o_id=oper.id\n"
    "and oper.vid=vid_oper.id group by izdel.MARKA, vid_oper.VID, oper.NAIMEN, oper.id, oper.i_id, oper.VID order by izdel.marka, vid_oper.vid, oper.naimen";

// Trailing spaces inside the lines are part of the texts.
const char *const Smena1 =
    "select smena.id, smena.data, smena.smena, smena.i_id, smena.o_id, smena.w_id, \n"
    "smena.cena,person.s_caption fio, izdel.marka, vid_oper.vid, (SELECT (CASE naimen WHEN 0 THEN 'Готовая продукция' ELSE 'Заготовки' END)) as nmn, oper.naimen,  smena.brak, smena.kol_vo::numeric,\n"
    "round((kol_vo-brak)*smena.cena::numeric, 2) as summa, smena.prize, color,time, smena.ok, vvod, smena.id_doc, smena.id_doc_item, smena.f_gds_qty_use, smena.id_gds_use, smena.id_cons_use\n"
    "from cmn_contractor.person person, accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,accounts_dep.vid_oper \n"
    "where smena.i_id=izdel.id and smena.o_id=oper.id and (w_id=person.id or s_code::t_id=w_id) and \n"
    "oper.vid=vid_oper.id and smena.smena=1 and smena.data=:data and ok!=:ok order by \n"
    "fio, izdel.marka, vid_oper.vid, oper.naimen, color";

// Uses the same join as Smena1, filtered to shift 2: a row's worker matches either person.id or
// s_code cast to t_id. Unlike Smena1, it orders by fio alone, and smena.id sits later in the
// column list.
const char *const Smena2 =
    "select smena.data, smena.smena, smena.i_id, smena.o_id, smena.w_id, \n"
    "smena.cena, s_caption fio, izdel.marka, vid_oper.vid, (SELECT (CASE naimen WHEN 0 THEN 'Готовая продукция' ELSE 'Заготовки' END)) as nmn, oper.naimen, smena.kol_vo::numeric, smena.brak, \n"
    "round((kol_vo-brak)*smena.cena::numeric, 2) as summa, smena.prize, smena.id, color,time,smena.ok,vvod, smena.id_doc, smena.id_doc_item, smena.f_gds_qty_use, smena.id_gds_use, smena.id_cons_use  \n"
    "from cmn_contractor.person person,accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,accounts_dep.vid_oper \n"
    "where smena.i_id=izdel.id and smena.o_id=oper.id and (w_id=person.id or s_code::t_id=w_id) and \n"
    "oper.vid=vid_oper.id and smena.smena=2 and smena.data=:data and ok<>:ok order by fio";

// Same as Smena2 for shift 3.
const char *const Smena3 =
    "select smena.data, smena.smena, smena.i_id, smena.o_id, smena.w_id, \n"
    "smena.cena,s_caption fio, izdel.marka, vid_oper.vid, (SELECT (CASE naimen WHEN 0 THEN 'Готовая продукция' ELSE 'Заготовки' END)) as nmn,  oper.naimen, smena.kol_vo::numeric, smena.brak, \n"
    "round((kol_vo-brak)*smena.cena::numeric, 2) as summa, smena.prize, smena.id, color,time,smena.ok,vvod, smena.id_doc, smena.id_doc_item, smena.f_gds_qty_use, smena.id_gds_use, smena.id_cons_use\n"
    "from cmn_contractor.person person,accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,accounts_dep.vid_oper \n"
    "where smena.i_id=izdel.id and smena.o_id=oper.id and (w_id=person.id or s_code::t_id=w_id) and \n"
    "oper.vid=vid_oper.id and smena.smena=3 and smena.data=:data and ok<>:ok order by fio";

// Same as Smena2 for shift 4.
const char *const Smena4 =
    "select smena.data, smena.smena, smena.i_id, smena.o_id, smena.w_id, \n"
    "smena.cena,person.s_caption fio, izdel.marka, vid_oper.vid, (SELECT (CASE naimen WHEN 0 THEN 'Готовая продукция' ELSE 'Заготовки' END)) as nmn,  oper.naimen, smena.kol_vo::numeric, smena.brak, \n"
    "round((kol_vo-brak)*smena.cena::numeric, 2) as summa, smena.prize, smena.id , color,time,smena.ok,vvod, smena.id_doc, smena.id_doc_item, smena.f_gds_qty_use, smena.id_gds_use, smena.id_cons_use \n"
    "from cmn_contractor.person person, accounts_dep.izdel, accounts_dep.oper,accounts_dep.smena,accounts_dep.vid_oper \n"
    "where smena.i_id=izdel.id and smena.o_id=oper.id and (w_id=person.id or s_code::t_id=w_id) and \n"
    "oper.vid=vid_oper.id and smena.smena=4 and smena.data=:data and ok<>:ok order by fio";

} // namespace sql

// Initializers follow the declaration order in Unit6.h, where ADO_DB comes first; every dataset
// and command here takes that connection.
TDataModule6::TDataModule6()
    : ADO_DB("ADO_DB"),
      Workers(ADO_DB, sql::Workers),
      Izdel(ADO_DB, sql::Izdel),
      Vid_oper(ADO_DB, sql::Vid_oper),
      Oper(ADO_DB, sql::Oper),
      Smena1(ADO_DB, sql::Smena1),
      Smena2(ADO_DB, sql::Smena2),
      Smena3(ADO_DB, sql::Smena3),
      Smena4(ADO_DB, sql::Smena4),
      H_Tabel_1(ADO_DB, sql::shiftTimesheet(1)),
      H_Tabel_2(ADO_DB, sql::shiftTimesheet(2)),
      H_Tabel_3(ADO_DB, sql::shiftTimesheet(3)),
      Control(ADO_DB),
      DelSmena(ADO_DB),
      SQL_exec(ADO_DB),
      H_Tabel_ins(ADO_DB)
{
    // The history of changes records from which workstation each change came.
    ADO_DB.setSessionSetting("tabel.workstation", QSysInfo::machineHostName());
    // Declared defaults of the acceptance parameter; the login sets "ta" on all four before use.
    Smena1.setParam("ok", "ok");
    // Smena1's condition uses != where the other three use <>; both mean the same in SQL.
    for (platform::Dataset *q : {&Smena2, &Smena3, &Smena4})
        q->setParam("ok", "ta");
    // The filter the shift queries carry; the journal keeps it switched off.
    for (platform::Dataset *q : {&Smena1, &Smena2, &Smena3, &Smena4})
        q->setFilter({{"i_id", platform::FieldFilter::Match::NotEquals, 7777}});
}

// Control is closed before and after because it is shared scratch, and DaySync's DayHours::read
// uses it too. Assigning params replaces any earlier parameters rather than merging. For example,
// a cnt of 3 shows the message and returns 1; a cnt of 0 returns 0 silently.
int TDataModule6::CheckExists(const QString &statement, const QString &message, const platform::Params &params)
{
    Control.close();
    Control.setSql(statement);
    Control.params() = params;
    Control.open();
    const int count = Control.toInt("cnt");
    Control.close();
    if (count > 0) {
        platform::errorBox(message);
        return 1;
    }
    return 0;
}

// With DecimalDelim ".", "12,50" gives "12.50". Only the first separator changes, and a comma
// wins: "1.234,5" gives "1.234" + DecimalDelim + "5". Input without either separator, including an
// empty string, comes back unchanged.
QString TDataModule6::FixDecimal(const QString &number) const
{
    int at = number.indexOf(',');
    if (at < 0)
        at = number.indexOf('.');
    if (at < 0)
        return number;
    return number.left(at) + DecimalDelim + number.mid(at + 1);
}

// Shift 1 and every unexpected value, such as 0 or 5, fall to Smena1 rather than failing.
platform::Dataset &TDataModule6::shiftQuery(int smena)
{
    switch (smena) {
    case 2:
        return Smena2;
    case 3:
        return Smena3;
    case 4:
        return Smena4;
    default:
        return Smena1;
    }
}

// There are only three timesheet queries, so shift 4, like any value other than 2 and 3, gives
// H_Tabel_1.
platform::Dataset &TDataModule6::timesheetQuery(int smena)
{
    switch (smena) {
    case 2:
        return H_Tabel_2;
    case 3:
        return H_Tabel_3;
    default:
        return H_Tabel_1;
    }
}

void TDataModule6::closeTimesheetQueries()
{
    // Goes through timesheetQuery, so it closes exactly the queries that mapping can return.
    for (int smena = 1; smena <= 3; ++smena)
        timesheetQuery(smena).close();
}

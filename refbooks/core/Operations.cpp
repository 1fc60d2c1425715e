#include "Operations.h"

#include "Connection.h"
#include "DaySync.h"
#include "DbError.h"
#include "Messages.h"
#include "Office.h"
#include "Unit6.h"

#include <QLocale>

using namespace platform;

namespace sql {
const char *const XLS_Rep =
    "select izdel.MARKA, vid_oper.VID, oper.NAIMEN,(SELECT (CASE naimen WHEN 0 THEN 'Готовая продукция' ELSE "
    "'Заготовки' END)) as nmn, oper.CENA_new as cena, oper.id, oper.i_id,\n"
    " oper.VID as oper_vid from accounts_dep.OPER,accounts_dep.IZDEL,accounts_dep.VID_OPER where OPER.i_id=IZDEL.id \n"
    "and oper.vid=vid_oper.id order by izdel.marka, vid_oper.vid, oper.naimen";
const char *const Oper_del = "delete from accounts_dep.oper where id=:id";
} // namespace sql

namespace {
const char *const OperEntries = "select count(*) as cnt from accounts_dep.smena where o_id=:id";
const char *const Taken =
    "select count(ID) as cnt from accounts_dep.OPER where vid=:vid and naimen=:naimen and i_id=:i_id";
const char *const TakenByOther = "select count(*) as cnt from accounts_dep.OPER where vid=:vid and naimen=:naimen "
                                 "and i_id=:i_id and id<>:id";
const char *const InsertOperation =
    "insert into accounts_dep.oper(vid, naimen, i_id, cena_new)values (:vid, :naimen, :i_id, 0) returning id";
const char *const UpdateOperation =
    "update accounts_dep.oper set vid=:vid, naimen=:naimen,  i_id=:i_id where id=:id";
// The values the editor shows (the list's oper_vid, naimen, i_id), in the order of Shown.
const char *const ReadOperation = "select vid, naimen, i_id from accounts_dep.oper where id=:id for update";
const char *const FirstNorm = "insert into accounts_dep.norm(o_id, norma, price, prize) values (:o_id, 0, 0, 0)";
// The book's lock: every workstation adding or changing an operation takes it.
const char *const Book = "accounts_dep.oper";
const char *const TakenText = "Операция с такими параметрами уже заведена!";
const char *const ProductMark = "select marka from accounts_dep.izdel where id=:id";
const char *const NormRows = "select count(*) as cnt from accounts_dep.norm where o_id=:id";
const char *const DeleteNorm = "delete from accounts_dep.norm where id=:id and o_id=:o_id";
// Holds the operation's row until the deletion ends, so that workstations deleting its norm rows at once
// count one after the other and the last row stays, and an entry being saved with it finishes first.
const char *const LockOperation = "select id from accounts_dep.oper where id=:id for update";

QString operationInUse(int entries)
{
    return QString("Операция есть в записях журнала (%1). Удалить её нельзя: эти записи пропали бы из журнала и "
                   "отчётов.")
        .arg(entries);
}

int count(Connection &connection, const char *sql, const QVariant &id)
{
    Dataset q(connection, sql);
    q.setParam("id", id);
    q.open();
    return q.toInt("cnt");
}

Params operationRow(const Operation &operation)
{
    // The maintenance works' two kinds belong to their own fixed operations: another operation of these kinds
    // would stand beside them in the maintenance editor's list of works and its rate.
    if (DaySync::isMaintenanceKind(operation.kind))
        throw Refusal("Этот вид операции — для хоз. работ: выберите другой.");
    Params p;
    p.set("vid", operation.kind);
    p.set("naimen", operation.naimen);
    p.set("i_id", operation.product);
    return p;
}
} // namespace

QString resultKindName(int naimen)
{
    return naimen == 0 ? QString("Готовая продукция") : QString("Заготовки");
}

double entryPrice(double normPrice, bool weekend, int shift)
{
    double price = normPrice;
    if (weekend)
        price *= 2.0;
    if (shift == 3)
        price *= 1.2;
    else if (shift == 4)
        price *= 1.5;
    return price;
}

OperationChoice operationChoice(TDataModule6 &dm, const Dataset &oper, bool weekend, int shift)
{
    OperationChoice c;
    c.IzdelId = oper.toInt("i_id");
    c.OperId = oper.toInt("id");
    c.OperNaimen = oper.toInt("naimen");
    c.BasePrice = oper.toDouble("cena");
    c.Price = entryPrice(c.BasePrice, weekend, shift);
    Dataset &control = dm.Control;
    control.close();
    control.setSql(ProductMark);
    control.params() = {};
    control.setParam("id", c.IzdelId);
    control.open();
    const QString mark = control.text("marka").trimmed();
    control.close();
    c.Description = mark + "; " + oper.text("vid").trimmed() + "; " + resultKindName(c.OperNaimen);
    return c;
}

bool operationDeletable(TDataModule6 &dm, int operId)
{
    const int entries = count(dm.ADO_DB, OperEntries, operId);
    if (entries == 0)
        return true;
    errorBox(operationInUse(entries));
    return false;
}

void deleteOperation(TDataModule6 &dm, int operId)
{
    Params p;
    p.set("id", operId);
    // Locked, the operation takes no new entry while its entries are counted once more: one saved since the
    // question would otherwise lose its operation.
    Transaction tx(dm.ADO_DB);
    execute(dm.ADO_DB, LockOperation, p);
    if (const int entries = count(dm.ADO_DB, OperEntries, operId); entries > 0)
        throw Refusal(operationInUse(entries));
    execute(dm.ADO_DB, sql::Oper_del, p);
    tx.commit();
}

Books::ShownRow shownOperation(const Dataset &oper)
{
    return Books::shownRow(oper, {"oper_vid", "naimen", "i_id"});
}

int addOperation(TDataModule6 &dm, const Operation &operation)
{
    const Params p = operationRow(operation);
    Transaction tx(dm.ADO_DB);
    Books::requireNameFree(dm, Book, Taken, p, TakenText);
    Dataset inserted(dm.ADO_DB, InsertOperation);
    inserted.params() = p;
    inserted.open();
    const int id = inserted.toInt("id");
    Params norm;
    norm.set("o_id", id);
    execute(dm.ADO_DB, FirstNorm, norm);
    tx.commit();
    return id;
}

void changeOperation(TDataModule6 &dm, const Books::ShownRow &shown, const Operation &operation)
{
    Params p = operationRow(operation);
    p.set("id", shown.id);
    Transaction tx(dm.ADO_DB);
    Books::requireNameFree(dm, Book, TakenByOther, p, TakenText);
    Books::requireAsShown(dm, ReadOperation, shown);
    execute(dm.ADO_DB, UpdateOperation, p);
    tx.commit();
}

bool exportPriceList(Dataset &XLS_Rep)
{
    XLS_Rep.close();
    XLS_Rep.open();
    if (ExcelOpen("Прайс-лист") == -1) {
        XLS_Rep.close();
        return false;
    }
    const QStringList header{"Марка", "Операция", "Цена", "Вид"};
    for (int c = 0; c < header.size(); ++c)
        ExcelWriteCell(1, c + 1, 1, header[c]);
    // Numbers go as the workstation writes them, without group separators, so they arrive as numbers.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    int row = 2;
    for (XLS_Rep.first(); !XLS_Rep.eof(); XLS_Rep.next(), ++row) {
        ExcelWriteCell(1, 1, row, XLS_Rep.text("marka"));
        ExcelWriteCell(1, 2, row, XLS_Rep.text("vid"));
        ExcelWriteCell(1, 3, row, locale.toString(XLS_Rep.toDouble("cena"), 'g', 15));
        ExcelWriteCell(1, 4, row, resultKindName(XLS_Rep.toInt("naimen")));
    }
    ExcelSetVisible(true);
    XLS_Rep.close();
    return true;
}

bool deleteNormRow(TDataModule6 &dm, int operId, const QVariant &normId)
{
    Transaction tx(dm.ADO_DB);
    Params operation;
    operation.set("id", operId);
    execute(dm.ADO_DB, LockOperation, operation);
    if (count(dm.ADO_DB, NormRows, operId) <= 1)
        return false;
    Params p;
    p.set("id", normId);
    p.set("o_id", operId);
    execute(dm.ADO_DB, DeleteNorm, p);
    tx.commit();
    return true;
}

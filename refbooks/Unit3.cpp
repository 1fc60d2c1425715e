/*
 * Lists the products of DataModule6->Izdel, searchable by the start of marka, and serves as a
 * product picker through openAsPicker. Add and change open the product editor Form7 in mode 1 or
 * 2. They open its nomenclature lookup only around the modal showing and put the list back on the
 * row it was on. Deleting first counts the product's journal entries and operations with two
 * parameterised queries, then asks up to two questions and makes at most one call into Products,
 * after which Izdel is re-read.
 */
#include "Unit3.h"

#include "Clock.h"
#include "Connection.h"
#include "DbGrid.h"
#include "DbLookupCombo.h"
#include "ListWindow.h"
#include "Messages.h"
#include "Products.h"
#include "Unit6.h"
#include "Unit7.h"

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace platform;

TForm3 *Form3 = nullptr;

namespace {

// Both queries return one row with a count in cnt; each is opened, read and closed again inside
// Button3Click.
const char *const IzdelSmenaSql =
    "select count(*) as cnt from accounts_dep.smena s where s.i_id =:id_ii and s.\"data\">=:dt";
const char *const IiOperSql = "select count(*) as cnt from accounts_dep.oper o where o.i_id =:id_ii";


bool confirmed(const QString &question)
{
    return messageBox(question, "Удаление", MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes;
}

// The date from which journal entries count as the product's recent ones: the first of the previous
// month, of the year 2000 (December 2000 in January), so in practice every entry counts.
QDate entriesCutOff()
{
    int month = Clock::today().month();
    if (month == 1)
        month = 13;
    return QDate(2000, month - 1, 1);
}

} // namespace

TForm3::TForm3(QWidget *parent)
    : ListForm(parent), Izdel_Smena(DataModule6->ADO_DB, IzdelSmenaSql), ii_oper(DataModule6->ADO_DB, IiOperSql)
{
    Form3 = this;
    setWindowTitle("Изделия (3)");
    DBGrid1 = new DbGrid;
    DBGrid1->setColumns({
        {"marka", "Марка изделия", 300},
        {"nom", "Номенклатурная группа", 220},
        {"massa", "Коробки", 80},
    });
    DBGrid1->setDataset(&DataModule6->Izdel);
    DBGrid1->setPreferredSize({620, 420});
    Button4 = buildListWindow(this, DBGrid1);
    connectSearch(this, DataModule6->Izdel, "marka", FieldFilter::Match::Prefix, SearchKeys::ArrowsMoveList);
    onClick(Button1, [this] { Button1Click(); });
    onClick(Button2, [this] { Button2Click(); });
    onClick(Button3, [this] { Button3Click(); });
}

TForm3::~TForm3()
{
    if (Form3 == this)
        Form3 = nullptr;
}

void TForm3::openAsPicker(int mode, std::function<void(const Dataset &)> pick)
{
    openPicker(this, mode, DataModule6->Izdel, std::move(pick));
}

void TForm3::FormActivate()
{
    focusSearch(this);
}

void TForm3::Button1Click()
{
    Dataset &izdel = DataModule6->Izdel;
    // Form7 re-reads Izdel on a save, so the row number is kept here and restored after the editor
    // closes.
    const int recNo = izdel.recNo();
    Form7->Edit1->clear();
    Form7->Edit2->clear();
    Form7->setWindowTitle("Заведение нового изделия");
    Form7->Tag = 1;
    Form7->item.open();
    showModal(Form7);
    Form7->item.close();
    izdel.setRecNo(recNo);
}

void TForm3::Button2Click()
{
    Dataset &izdel = DataModule6->Izdel;
    // In picker mode the button is "Выбрать": the current row goes to the pick callback and the
    // list closes.
    if (Tag != 0) {
        pickAndClose(this, izdel);
        return;
    }
    if (izdel.isEmpty())
        return;
    const int recNo = izdel.recNo();
    Form7->setWindowTitle("Изменение данных изделия");
    Form7->Tag = 2;
    Form7->Shown = Products::shown(izdel);
    Form7->Edit1->setText(izdel.text("marka").trimmed());
    // massa is shown in the factor box as the dataset's display text for its field type.
    Form7->Edit2->setText(displayText(izdel.value("massa"), izdel.fieldType("massa")).trimmed());
    Form7->item.open();
    // item is opened first, so the combo can find the product's id_class_item among its rows.
    Form7->cb_item->setKeyValue(izdel.value("id_class_item"));
    showModal(Form7);
    Form7->item.close();
    izdel.setRecNo(recNo);
}

void TForm3::Button3Click()
{
    Dataset &izdel = DataModule6->Izdel;
    if (izdel.isEmpty())
        return;
    const qlonglong product = izdel.value("id").toLongLong();
    Izdel_Smena.close();
    Izdel_Smena.setParam("id_ii", product);
    Izdel_Smena.setParam("dt", entriesCutOff());
    Izdel_Smena.open();
    ii_oper.close();
    ii_oper.setParam("id_ii", product);
    ii_oper.open();
    const int entries = Izdel_Smena.toInt("cnt");
    const int operations = ii_oper.toInt("cnt");
    Izdel_Smena.close();
    ii_oper.close();

    // Both questions first, then one action: the operations go with the product, or alone when no journal
    // entry reads through them; never ahead of a deletion that may still be refused.
    using Products::Operations;
    // Example: 3 operations and no entries; the user confirms the operations but declines the
    // product, so only deleteOperations runs. With entries, declining the product keeps the
    // operations too, and the error box says so.
    const Operations withOperations = operations > 0 && confirmed("По изделию есть расценки они будут удалены!!!")
                                          ? Operations::Delete
                                          : Operations::Keep;
    if (entries > 0) {
        if (confirmed("По изделию есть операции в текущем, предыдущем месяцах и ранее, они будут удалены. "
                      "Удалить изделие? ")) {
            Products::deleteWithEntries(*DataModule6, product, withOperations);
        } else if (withOperations == Operations::Delete) {
            errorBox(Products::OperationsKeptForEntries);
        }
    } else if (confirmed("Удалить изделие? ")) {
        Products::deleteProduct(*DataModule6, product, withOperations);
    } else if (withOperations == Operations::Delete) {
        Products::deleteOperations(*DataModule6, product);
    }
    // Every branch, an unchanged product included, ends by re-reading Izdel.
    izdel.reopen();
}

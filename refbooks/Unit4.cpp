/*
 * Lists the operations of DataModule6->Oper with their prices and norms, searchable by any part of
 * marka. In the book, add and change open the operation editor Form10. Delete asks
 * operationDeletable and then the user, and Excel exports the price list from XLS_Rep. A
 * double-click with "Цены" ticked opens the norms window Form22 instead of changing. As the entry
 * editor's picker, openAsPicker re-reads Oper, places it on a given operation and turns the chosen
 * row into an OperationChoice.
 */
#include "Unit4.h"

#include "DbGrid.h"
#include "EditableTable.h"
#include "ListWindow.h"
#include "Messages.h"
#include "Unit10.h"
#include "Unit22.h"
#include "Unit6.h"
#include "WaitCursor.h"

#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace platform;

TForm4 *Form4 = nullptr;

TForm4::TForm4(QWidget *parent) : ListForm(parent), XLS_Rep(DataModule6->ADO_DB, sql::XLS_Rep)
{
    Form4 = this;
    setWindowTitle("Операции");
    DBGrid1 = new DbGrid;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    DBGrid1->setColumns({
        {"MARKA", "Марка", 280},
        {"VID", "Опреция", 160},
        {"cena", "Цена (min)", 80, right, true, [](const QVariant &v) { return decimalText(v, 2, 4); }},
        {"nmn", "Вид", 140},
        {"norma", "Нормы (шт.)", 85, right},
        {"id", "id", -1, Qt::AlignLeft | Qt::AlignVCenter, false},
        {"i_id", "i_id", -1, Qt::AlignLeft | Qt::AlignVCenter, false},
        {"oper_vid", "oper_vid", -1, Qt::AlignLeft | Qt::AlignVCenter, false},
    });
    DBGrid1->setDataset(&DataModule6->Oper);
    DBGrid1->setPreferredSize({780, 440});
    Button5 = new QPushButton("Excel");
    Button5->setAutoDefault(false);
    CheckBox1 = new QCheckBox("Цены");
    Button4 = buildListWindow(this, DBGrid1, {Button5, CheckBox1});
    // Match::Contains: a search finds an operation whose marka has the text anywhere, not only at
    // the start.
    connectSearch(this, DataModule6->Oper, "marka", FieldFilter::Match::Contains,
                  SearchKeys::ArrowsMoveListOthersIgnored);
    // Blanks alone search for nothing: the whole list shows.
    connect(Edit1, &QLineEdit::textChanged, this, [](const QString &text) {
        if (text.trimmed().isEmpty())
            DataModule6->Oper.setFiltered(false);
    });
    // A double-click opens the norms while "Цены" is ticked, so it does not go straight to Button2.
    disconnect(DBGrid1, &DbGrid::rowDoubleClicked, Button2, nullptr);
    connect(DBGrid1, &DbGrid::rowDoubleClicked, this, [this] { guarded([this] { DBGrid1DblClick(); }); });
    onClick(Button1, [this] { Button1Click(); });
    onClick(Button2, [this] { Button2Click(); });
    onClick(Button3, [this] { Button3Click(); });
    onClick(Button5, [this] { Button5Click(); });
}

TForm4::~TForm4()
{
    if (Form4 == this)
        Form4 = nullptr;
}

void TForm4::openAsPicker(int operId, bool weekend, int shift, std::function<void(const OperationChoice &)> chosen)
{
    Dataset &oper = DataModule6->Oper;
    // Cleared before the list opens, so that clearing it does not move the cursor off operId.
    Edit1->clear();
    oper.close();
    oper.open();
    // An id of 0, or one no longer in Oper, starts the list on its first row.
    if (operId == 0 || !oper.locate("id", operId))
        oper.first();
    // The callback converts the raw row to an OperationChoice with the weekend flag and shift
    // passed in, then hands it on to chosen.
    openPicker(this, 1, oper, [&](const Dataset &row) { chosen(operationChoice(*DataModule6, row, weekend, shift)); });
    onPick = nullptr;
}

void TForm4::FormActivate()
{
    focusSearch(this);
}

void TForm4::Button1Click()
{
    Form10->openForAdd();
}

void TForm4::Button2Click()
{
    if (Tag != 0)
        pickAndClose(this, DataModule6->Oper);
    else if (!DataModule6->Oper.isEmpty())
        Form10->openForChange(DataModule6->Oper);
}

void TForm4::Button3Click()
{
    Dataset &oper = DataModule6->Oper;
    // A refusal by operationDeletable ends here without a question.
    if (oper.isEmpty() || !operationDeletable(*DataModule6, oper.toInt("id")))
        return;
    if (messageBox("Удалить операцию?", "Удаление", MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    deleteOperation(*DataModule6, oper.toInt("id"));
    // Re-read so that the deleted operation leaves the list.
    oper.reopen();
}

void TForm4::Button5Click()
{
    // The wait cursor shows for the whole export and goes back when wait leaves scope.
    WaitCursor wait;
    exportPriceList(XLS_Rep);
}

void TForm4::DBGrid1DblClick()
{
    // In picker mode a double-click always picks, whatever "Цены" shows.
    if (!CheckBox1->isChecked() || Tag != 0) {
        Button2->click();
        return;
    }
    if (!DataModule6->Oper.isEmpty())
        Form22->openForOperation(DataModule6->Oper.toInt("id"));
}

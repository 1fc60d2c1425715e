/*
 * List window over DataModule6->Vid_oper that works as the operation kinds reference book or, with
 * a nonzero Tag, as a kind picker. Adding and renaming go through the shared Form9 editor, which
 * gets its mode in Tag and, for a rename, the row snapshot in Shown before showModal. Deleting
 * goes straight to Kinds::deleteKind. After a delete, Vid_oper is reopened so the grid matches the
 * table.
 */
#include "Unit8.h"

#include "DbGrid.h"
#include "ListWindow.h"
#include "Messages.h"
#include "Kinds.h"
#include "Unit6.h"
#include "Unit9.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

using namespace platform;

TForm8 *Form8 = nullptr;

TForm8::TForm8(QWidget *parent) : ListForm(parent)
{
    Form8 = this;
    setWindowTitle("Виды операций (8)");
    DBGrid1 = new DbGrid;
    DBGrid1->setColumns({{"VID", "Операции", 340}});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setDataset(&DataModule6->Vid_oper);
    DBGrid1->setPreferredSize({360, 380});
    Button4 = buildListWindow(this, DBGrid1);
    Edit1->setVisible(false);
    connectSearch(this, DataModule6->Vid_oper, "vid", FieldFilter::Match::Prefix,
                  SearchKeys::ArrowsMoveListOthersIgnored);
    onClick(Button1, [this] { Button1Click(); });
    onClick(Button2, [this] { Button2Click(); });
    onClick(Button3, [this] { Button3Click(); });
}

TForm8::~TForm8()
{
    // Only clears the global while it still points at this window, so a newer instance's pointer
    // is left alone.
    if (Form8 == this)
        Form8 = nullptr;
}

void TForm8::openAsPicker(int mode, std::function<void(const Dataset &)> pick)
{
    openPicker(this, mode, DataModule6->Vid_oper, std::move(pick));
}

void TForm8::FormActivate()
{
    focusSearch(this);
}

void TForm8::Button1Click()
{
    Form9->Edit1->clear();
    Form9->setWindowTitle("Заведение нового вида операций");
    Form9->Tag = 1;
    showModal(Form9);
}

void TForm8::Button2Click()
{
    Dataset &kinds = DataModule6->Vid_oper;
    // A nonzero Tag means the list is picking, so "Выбрать" hands the current row on instead of
    // opening the editor.
    if (Tag != 0) {
        pickAndClose(this, kinds);
        return;
    }
    if (kinds.isEmpty())
        return;
    Form9->setWindowTitle("Изменение данных вида операции");
    Form9->Tag = 2;
    // The snapshot is taken now, while the list's row is current, so the save can refuse if
    // another workstation changed the row since.
    Form9->Shown = Kinds::shown(kinds);
    Form9->Edit1->setText(kinds.text("vid").trimmed());
    showModal(Form9);
}

void TForm8::Button3Click()
{
    Dataset &kinds = DataModule6->Vid_oper;
    if (kinds.isEmpty())
        return;
    if (messageBox("Удалить вид операции?", "Удаление", MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // A Refusal from deleteKind leaves the reopen below unreached, so the list stays as it was.
    Kinds::deleteKind(*DataModule6, kinds.toInt("id"));
    kinds.reopen();
}

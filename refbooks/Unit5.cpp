/*
 * Lists the workers of DataModule6->Workers, searchable by the start of fio, and serves as the
 * worker picker through openAsPicker. Add and change open the worker editor Form2 in mode 1 or 2
 * after reopenLookups, and Workers is re-read once it closes. Delete asks for confirmation, then
 * calls Workers::deleteWorker.
 */
#include "Unit5.h"

#include "DbGrid.h"
#include "ListWindow.h"
#include "Messages.h"
#include "Unit2.h"
#include "Unit6.h"
#include "Workers.h"

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace platform;

TForm5 *Form5 = nullptr;

TForm5::TForm5(QWidget *parent) : ListForm(parent)
{
    Form5 = this;
    setWindowTitle("Список рабочих");
    DBGrid1 = new DbGrid;
    DBGrid1->setColumns({{"fio", "ФИО", 300}, {"s_staffpos_hl", "Должность", 300}});
    DBGrid1->setDataset(&DataModule6->Workers);
    DBGrid1->setPreferredSize({620, 420});
    Button4 = buildListWindow(this, DBGrid1);
    connectSearch(this, DataModule6->Workers, "fio", FieldFilter::Match::Prefix,
                  SearchKeys::ArrowsMoveListOthersIgnored);
    onClick(Button1, [this] { Button1Click(); });
    onClick(Button2, [this] { Button2Click(); });
    onClick(Button3, [this] { Button3Click(); });
}

TForm5::~TForm5()
{
    if (Form5 == this)
        Form5 = nullptr;
}

void TForm5::openAsPicker(int mode, std::function<void(const Dataset &)> pick)
{
    openPicker(this, mode, DataModule6->Workers, std::move(pick));
}

void TForm5::FormActivate()
{
    focusSearch(this);
}

void TForm5::Button1Click()
{
    Form2->Edit1->clear();
    Form2->setWindowTitle("Заведение данных нового работника");
    Form2->Tag = 1;
    // The lookups are re-read before each showing, so the lists offer the ERP's current entries.
    Form2->reopenLookups();
    showModal(Form2);
    // Re-read after the editor closes, whether or not it saved.
    DataModule6->Workers.reopen();
}

void TForm5::Button2Click()
{
    Dataset &workers = DataModule6->Workers;
    if (Tag != 0) {
        pickAndClose(this, workers);
        return;
    }
    if (!workers.isEmpty()) {
        Form2->setWindowTitle("Изменение данных работника");
        Form2->Tag = 2;
        Form2->reopenLookups();
        Form2->Edit1->setText(workers.text("fio").trimmed());
        Form2->Shown = Workers::shown(workers);
        // s_staffpos_hl, the caption the grid shows under "Должность", is what the editor takes as
        // the worker's department.
        Form2->showDepartment(workers.text("s_staffpos_hl"));
        showModal(Form2);
        workers.reopen(true);
    }
    // The reference book closes after a change as well.
    close();
}

void TForm5::Button3Click()
{
    Dataset &workers = DataModule6->Workers;
    // An empty list makes delete do nothing, with no question.
    if (workers.isEmpty())
        return;
    if (messageBox("Удалить работника?", "Удаление", MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    Workers::deleteWorker(*DataModule6, workers.toInt("id"));
    workers.reopen(true);
}

#include "Unit10.h"

#include "DaySync.h"
#include "Dataset.h"
#include "EditorWindow.h"
#include "Messages.h"
#include "Unit3.h"
#include "Unit6.h"
#include "Unit8.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace platform;

TForm10 *Form10 = nullptr;

namespace {

const char *const Taken = "select count(ID) as cnt from accounts_dep.OPER where vid=:vid and naimen=:naimen and i_id=:i_id";
const char *const TakenByOther = "select count(*) as cnt from accounts_dep.OPER where vid=:vid and naimen=:naimen "
                                 "and i_id=:i_id and id<>:id";
const char *const Oper_ins =
    "insert into accounts_dep.oper(vid, naimen, i_id, cena_new)values (:vid, :naimen, :i_id, 0) returning id";
const char *const Oper_ed =
    "update accounts_dep.oper set vid=:vid, naimen=:naimen,  i_id=:i_id where id=:id and xmin::text=:version";
// A new operation gets one norm row (norm 0, price 0, no bonus): the list shows only operations with
// norms, and the norms are edited from the list.
const char *const FirstNorm = "insert into accounts_dep.norm(o_id, norma, price, prize) values (:o_id, 0, 0, 0)";

} // namespace

TForm10::TForm10(QWidget *parent) : Form(parent)
{
    Form10 = this;
    GroupBox1 = new QGroupBox("Цена операции");
    Edit1 = pickedValueBox();
    Edit2 = pickedValueBox();
    Button3 = pickerButton();
    Button4 = pickerButton();
    ComboBox1 = new QComboBox;
    ComboBox1->addItems({"Готовая продукция", "Заготовки"});
    Edit3 = new QLineEdit;
    Label3 = new QLabel("min Цена");
    Edit3->hide();
    Label3->hide();

    auto *grid = new QGridLayout(GroupBox1);
    grid->addWidget(new QLabel("Марка изделия"), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Button3, 0, 2);
    grid->addWidget(new QLabel("Операция"), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(Button4, 1, 2);
    grid->addWidget(new QLabel("Вид"), 2, 0);
    grid->addWidget(ComboBox1, 2, 1);

    const EditorButtons buttons = buildEditorWindow(this, GroupBox1);
    Button1 = buttons.save;
    Button2 = buttons.cancel;
    onClick(Button1, [this] { Button1Click(); });
    onClick(Button3, [this] { Button3Click(); });
    onClick(Button4, [this] { Button4Click(); });
}

TForm10::~TForm10()
{
    if (Form10 == this)
        Form10 = nullptr;
}

void TForm10::openForAdd()
{
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    ComboBox1->setCurrentIndex(0);
    Edit3->setEnabled(true);
    setWindowTitle("Заведение новой цены за операцию");
    Tag = 1;
    showModal(this);
}

void TForm10::openForChange(const Dataset &oper)
{
    setWindowTitle("Изменение данных о цене за операцию");
    Tag = 2;
    Edit1->setText(oper.text("marka").trimmed());
    Edit2->setText(oper.text("vid").trimmed());
    ComboBox1->setCurrentIndex(oper.toInt("naimen") == 0 ? 0 : 1);
    Edit3->setEnabled(true);
    Edit3->setText(oper.text("cena"));
    IzdelId = oper.toInt("i_id");
    VidId = oper.toInt("oper_vid");
    OperId = oper.toInt("id");
    RowVersion = DataModule6->RowVersion("accounts_dep.oper", OperId);
    showModal(this);
}

void TForm10::FormActivate()
{
    Button3->setFocus();
}

void TForm10::Button3Click()
{
    Form3->openAsPicker(1, [this](const Dataset &izdel) {
        Edit1->setText(izdel.text("marka").trimmed());
        IzdelId = izdel.toInt("id");
    });
}

void TForm10::Button4Click()
{
    Form8->openAsPicker(1, [this](const Dataset &kinds) {
        Edit2->setText(kinds.text("vid").trimmed());
        VidId = kinds.toInt("id");
    });
}

void TForm10::Button1Click()
{
    const int naimen = ComboBox1->currentIndex();
    if (Edit1->text().trimmed().isEmpty() || Edit2->text().trimmed().isEmpty()) {
        errorBox("Все поля должны быть заполнены!");
        return;
    }
    // The maintenance works' two kinds belong to their own fixed operations: another operation of these kinds
    // would stand beside them in the maintenance editor's list of works and its rate.
    if (DaySync::isMaintenanceKind(VidId)) {
        errorBox("Этот вид операции — для хоз. работ: выберите другой.");
        return;
    }
    const bool change = Tag == 2;
    Params p;
    p.set("vid", VidId);
    p.set("naimen", naimen);
    p.set("i_id", IzdelId);
    if (change)
        p.set("id", OperId);
    int written = OperId;
    bool stale = false;
    const bool passed = DataModule6->WriteUnlessExists(
        "accounts_dep.oper", change ? TakenByOther : Taken, "Операция с такими параметрами уже заведена!", p, [&] {
            if (change) {
                Params row = p;
                row.set("version", RowVersion);
                stale = execute(DataModule6->ADO_DB, Oper_ed, row) != 1;
                return;
            }
            Dataset inserted(DataModule6->ADO_DB, Oper_ins);
            inserted.params() = p;
            inserted.open();
            written = inserted.toInt("id");
            Params norm;
            norm.set("o_id", written);
            execute(DataModule6->ADO_DB, FirstNorm, norm);
        });
    if (!passed)
        return;
    if (stale) {
        errorBox(DaySync::refusalText(DaySync::Outcome::Changed));
        return;
    }
    Dataset &list = DataModule6->Oper;
    list.reopen();
    list.locate("id", written);
    close();
}

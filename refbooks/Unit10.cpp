/*
 * An editor for one operation price. Two read-only boxes are filled through the Form3 and Form8
 * pickers, which also set IzdelId and VidId, and a combo gives the kind. openForAdd and
 * openForChange set Tag to 1 or 2, fill the fields and show the window modally. Button1Click
 * checks the boxes, adds or changes the operation through DataModule6, reopens its Oper list on
 * the written row and closes. The global Form10 points at the live instance.
 */
#include "Unit10.h"

#include "Dataset.h"
#include "EditorWindow.h"
#include "Messages.h"
#include "Operations.h"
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

TForm10::TForm10(QWidget *parent) : Form(parent)
{
    // Form10 is set on construction and cleared in the destructor only if it still points here.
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
    // A naimen of 0 selects the first kind, and any other value the second; Button1Click stores
    // the index back.
    ComboBox1->setCurrentIndex(oper.toInt("naimen") == 0 ? 0 : 1);
    Edit3->setEnabled(true);
    Edit3->setText(oper.text("cena"));
    IzdelId = oper.toInt("i_id");
    VidId = oper.toInt("oper_vid");
    OperId = oper.toInt("id");
    // Shown keeps the record as read, which changeOperation receives together with the new values.
    Shown = shownOperation(oper);
    showModal(this);
}

void TForm10::FormActivate()
{
    // Runs on opening and again when a picker returns, putting the focus on the first picker
    // button.
    Button3->setFocus();
}

void TForm10::Button3Click()
{
    // Mode 1 becomes the picker's Tag; the callback sets the box and its id only when a row is
    // picked.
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
    // Only the two picked boxes are checked; the combo always has a kind selected.
    if (Edit1->text().trimmed().isEmpty() || Edit2->text().trimmed().isEmpty()) {
        errorBox("Все поля должны быть заполнены!");
        return;
    }
    const Operation operation{IzdelId, VidId, naimen};
    // A change keeps OperId, while an add takes the id that addOperation returns.
    int written = OperId;
    if (Tag == 2)
        changeOperation(*DataModule6, Shown, operation);
    else
        written = addOperation(*DataModule6, operation);
    Dataset &list = DataModule6->Oper;
    // Reopening and then locating the written id leaves the list on the saved row.
    list.reopen();
    list.locate("id", written);
    close();
}

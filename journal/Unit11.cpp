#include "Unit11.h"

#include "Clock.h"
#include "DaySync.h"
#include "EditorWindow.h"
#include "EntryRules.h"
#include "Messages.h"
#include "Unit1.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace platform;

TForm11 *Form11 = nullptr;

namespace {

const QString Incomplete = "Все поля должны быть заполнены!";

QLineEdit *readOnlyBox()
{
    auto *e = pickedValueBox();
    e->setMinimumWidth(0);
    return e;
}

QLineEdit *digitsBox(QObject *parent)
{
    auto *e = new QLineEdit;
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), parent));
    return e;
}

void failure(const QString &text)
{
    messageBox(text, "Ошибка", MsgIcon::Error, MsgButtons::Ok);
}

} // namespace

TForm11::TForm11(QWidget *parent) : Form(parent)
{
    Form11 = this;
    GroupBox1 = new QGroupBox("Закрыто мастером");
    Edit1 = readOnlyBox();
    Edit2 = readOnlyBox();
    Edit1->setMinimumWidth(320);
    Button3 = pickerButton();
    Button4 = pickerButton();
    Edit3 = digitsBox(this);
    Edit6 = digitsBox(this);
    Edit5 = digitsBox(this);
    Edit4 = digitsBox(this);
    DTimeP = new QDateEdit;
    DTimeP->setCalendarPopup(true);
    DTimeP->setDisplayFormat("dd.MM.yyyy");
    Edit8 = readOnlyBox();
    Edit7 = readOnlyBox();
    Edit9 = readOnlyBox();
    CheckBox1 = new QCheckBox("Среднесдельная");
    Label6 = new QLabel("Цвет");

    auto *grid = new QGridLayout(GroupBox1);
    int row = 0;
    auto wide = [&](const QString &caption, QLineEdit *box, QPushButton *pick) {
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(box, row, 1, 1, 3);
        grid->addWidget(pick, row, 4);
        ++row;
    };
    wide("ФИО", Edit1, Button3);
    wide("Операция", Edit2, Button4);
    auto pair = [&](QWidget *leftLabel, QWidget *left, QWidget *rightLabel, QWidget *right) {
        grid->addWidget(leftLabel, row, 0);
        grid->addWidget(left, row, 1);
        if (rightLabel) {
            grid->addWidget(rightLabel, row, 2);
            grid->addWidget(right, row, 3, 1, 2);
        }
        ++row;
    };
    pair(new QLabel("Кол-во"), Edit3, new QLabel("Цена база"), Edit8);
    pair(new QLabel("Время"), Edit6, new QLabel("Цена итог"), Edit7);
    pair(Label6, Edit5, new QLabel("Сумма"), Edit9);
    pair(new QLabel("Дата"), DTimeP, new QLabel("Брак"), Edit4);
    grid->addWidget(CheckBox1, row, 1, 1, 3);

    const EditorButtons buttons = buildEditorWindow(this, GroupBox1, "Запись");
    Button1 = buttons.save;
    Button2 = buttons.cancel;

    // Tab order as the boxes are filled in.
    setTabOrder(Button3, Button4);
    setTabOrder(Button4, Edit3);
    setTabOrder(Edit3, Edit6);
    setTabOrder(Edit6, Edit5);
    setTabOrder(Edit5, DTimeP);
    setTabOrder(DTimeP, Edit4);
    setTabOrder(Edit4, CheckBox1);
    setTabOrder(CheckBox1, Button1);
    setTabOrder(Button1, Button2);

    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit6})
        e->installEventFilter(this);
    SmenaIU = std::make_unique<Command>(DataModule6->ADO_DB);
    onClick(Button1, [this] { Button1Click(); });
    onClick(Button3, [this] { Button3Click(); });
    onClick(Button4, [this] { Button4Click(); });
}

TForm11::~TForm11()
{
    if (Form11 == this)
        Form11 = nullptr;
}

void TForm11::FormActivate()
{
    Button3->setFocus();
}

bool TForm11::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == Edit1)
            guarded([this] { Button3Click(); });
        else if (watched == Edit2)
            guarded([this] { Button4Click(); });
    } else if (event->type() == QEvent::FocusOut && (watched == Edit3 || watched == Edit6)) {
        guarded([this] { Edit6Exit(); });
    }
    return Form::eventFilter(watched, event);
}

void TForm11::Button3Click()
{
    Form5->openAsPicker(1, [this](const Dataset &workers) { workerPicked(workers); });
}

void TForm11::Button4Click()
{
    const int current = Tag == 1 ? 0 : EntryOperation;
    Form4->openAsPicker(current, Form1->CBox1->isChecked(), Form1->CurSmena,
                        [this](const OperationChoice &choice) { operationPicked(choice); });
    applyColourRule();
    Edit6Exit();
}

void TForm11::Edit6Exit()
{
    if (Edit6->text().isEmpty())
        Edit6->setText("0");
    if (Edit3->text().isEmpty())
        Edit3->setText("0");
    using EntryRules::displayNumber;
    using EntryRules::round4;
    Edit7->setText(displayNumber(round4(Price)));
    Edit8->setText(displayNumber(round4(BasePrice)));
    Edit9->setText(displayNumber(round4(Edit3->text().toDouble() * Price)));
}

void TForm11::workerPicked(const Dataset &workers)
{
    Edit1->setText(workers.text("fio").trimmed());
    WorkerId = workers.toInt("id");
}

void TForm11::operationPicked(const OperationChoice &choice)
{
    IzdelId = choice.IzdelId;
    OperId = choice.OperId;
    OperNaimen = choice.OperNaimen;
    BasePrice = choice.BasePrice;
    Price = choice.Price;
    Edit2->setText(choice.Description);
}

void TForm11::applyColourRule()
{
    const bool painting = EntryRules::isPainting(Edit2->text());
    if (!painting)
        Edit5->clear();
    Edit5->setEnabled(painting);
    Label6->setEnabled(painting);
}

bool TForm11::validate()
{
    QList<QLineEdit *> required = {Edit1, Edit2, Edit3, Edit4};
    if (EntryRules::isPainting(Edit2->text()))
        required << Edit5;
    required << Edit6;
    for (QLineEdit *e : required) {
        if (e->text().trimmed().isEmpty()) {
            failure(Incomplete);
            return false;
        }
    }
    const QList<QPair<const EntryRules::NumberField *, QLineEdit *>> numbers = {
        {&EntryRules::Quantity, Edit3}, {&EntryRules::Rejects, Edit4}, {&EntryRules::Hours, Edit6},
        {&EntryRules::Colour, Edit5}};
    for (const auto &[field, box] : numbers) {
        if (const auto message = EntryRules::outOfRange(*field, box->text())) {
            failure(*message);
            return false;
        }
    }
    if (Edit4->text().trimmed().toInt() > Edit3->text().trimmed().toInt()) {
        failure("Брак не может быть больше количества.");
        return false;
    }
    return true;
}

void TForm11::Button1Click()
{
    if (!validate())
        return;
    const QString price = EntryRules::priceText(Price);
    const int colour = Edit5->text().trimmed().isEmpty() ? 0 : Edit5->text().trimmed().toInt();
    const int smena = Form1->CurSmena;
    const QDate date = DTimeP->date();

    Params p;
    p.set("w", WorkerId);
    p.set("o", OperId);
    p.set("i", IzdelId);
    p.set("day", date);
    p.set("smena", smena);
    p.set("color", colour);
    QString duplicate = "select count(id) as cnt from accounts_dep.SMENA where w_id=:w and o_id=:o and i_id=:i "
                        "and data=:day and smena=:smena";
    if (Tag != 1) {
        duplicate += " and id<>:id";
        p.set("id", EntryId);
    }
    duplicate += " and color=:color";
    if (DataModule6->CheckExists(duplicate, "Позиция с такими параметрами уже заведена!", p))
        return;

    {
        // The entry and the timesheet days it touches are written together or not at all.
        Transaction tx(DataModule6->ADO_DB);
        writeEntry(colour, price);
        DaySync::journalSave(*DataModule6, WorkerId, smena, date);
        if (Tag != 1 && (EntryWorker != WorkerId || EntryDate != date))
            DaySync::journalDelete(*DataModule6, EntryWorker, smena, EntryDate);
        tx.commit();
    }

    Dataset &list = Form1->currentShiftQuery();
    const int recNo = list.recNo();
    list.reopen();
    if (recNo >= 1 && list.recordCount() >= recNo)
        list.setRecNo(recNo);

    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9})
        e->clear();
    DataModule6->closeTimesheetQueries();
    accept();
}

void TForm11::writeEntry(int colour, const QString &price)
{
    SmenaIU->params() = {};
    SmenaIU->setParam("w", WorkerId);
    SmenaIU->setParam("i", IzdelId);
    SmenaIU->setParam("o", OperId);
    SmenaIU->setParam("cena", price);
    SmenaIU->setParam("kol_vo", Edit3->text().trimmed().toInt());
    SmenaIU->setParam("brak", Edit4->text().trimmed().toInt());
    SmenaIU->setParam("day", DTimeP->date());
    SmenaIU->setParam("smena", Form1->CurSmena);
    SmenaIU->setParam("color", colour);
    SmenaIU->setParam("time", Edit6->text().trimmed().toInt());
    SmenaIU->setParam("vvod", Clock::today());
    if (Tag == 1) {
        SmenaIU->setSql("insert into accounts_dep.SMENA(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, "
                        "time, vvod,ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) "
                        "values(:w, :i, :o, :cena::double precision, :kol_vo, :brak, :day, :smena, :color, :time, "
                        ":vvod, 'no', 0, 0, 0, 0, 0, 0)");
    } else {
        SmenaIU->setSql("update accounts_dep.SMENA set w_id=:w, i_id=:i, o_id=:o, cena=:cena::double precision, "
                        "kol_vo=:kol_vo, brak=:brak, data=:day, smena=:smena, color=:color, time=:time, vvod=:vvod, "
                        "prize=0, id_doc=0, id_doc_item=0, f_gds_qty_use=0, id_gds_use=0, id_cons_use=0 where id=:id");
        SmenaIU->setParam("id", EntryId);
    }
    SmenaIU->exec();
}

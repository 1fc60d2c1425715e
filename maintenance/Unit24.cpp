/*
 * The editor window for one maintenance-work entry. The worker and the nomenclature come from
 * pickers into WorkerId and NomId, the kind from a drop-down bound to type_work, and the hours are
 * typed into Edit6. The typed hours are bound to type_work's :cnt, so the sum box shows rate ×
 * hours for the chosen kind. On save, the fields are checked, the entry is added or changed
 * through MaintenanceWorks depending on Tag, and Context.reread runs before the window closes.
 */
#include "Unit24.h"

#include "DbGrid.h"
#include "DbLookupCombo.h"
#include "EditorWindow.h"
#include "EntryRules.h"
#include "MaintenanceWorks.h"
#include "Messages.h"
#include "Unit26.h"
#include "Unit5.h"
#include "Unit6.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform;

TForm24 *Form24 = nullptr;

namespace {

// One row per norm row of the operations of the two maintenance kinds: the kind and its hourly rate;
// summ is the rate times the hours bound to :cnt.
const char *const TypeWork =
    "select vo.id, vo.vid, n.price, (n.price*:cnt) as summ from accounts_dep.vid_oper vo,accounts_dep.norm n, accounts_dep.oper o\n"
    "where n.o_id =o.id and o.vid=vo.id and (vo.id = 7777 or vo.id = 7778)";

const QString Incomplete = "Все поля должны быть заполнены!";
const QString NoHours = "Нужно завести количество!";
// Nobody works more than a day's hours on one entry.
const EntryRules::NumberField Hours{"Часы", 24};


// A read-only, right-aligned box that shows the rate or the sum from type_work's current row.
QLineEdit *boundBox()
{
    auto *box = new QLineEdit;
    box->setEnabled(false);
    box->setFixedWidth(90);
    box->setAlignment(Qt::AlignRight);
    return box;
}

} // namespace

// type_work is built with :cnt at 0, so its sum column reads zero until hours are typed.
TForm24::TForm24(QWidget *parent) : Form(parent), type_work(DataModule6->ADO_DB, TypeWork)
{
    // The global points to this instance; the destructor clears it only while it still points
    // here.
    Form24 = this;
    setWindowTitle("Хоз. работы/среднесдельная (24)");
    type_work.setParam("cnt", 0);

    GroupBox1 = new QGroupBox("Закрыто мастером");
    Label1 = new QLabel("ФИО");
    Edit1 = pickedValueBox();
    Button3 = pickerButton();
    Label2 = new QLabel("Номенклатура");
    Edit2 = pickedValueBox();
    Button4 = pickerButton();
    cb_type_work = new DbLookupCombo;
    cb_type_work->setMinimumWidth(150);
    cb_type_work->setSource(&type_work, "id", "vid");
    Edit6 = new QLineEdit("0");
    digitsOnly(Edit6, Hours.caption);
    Edit6->setFixedWidth(50);
    Edit6->setAlignment(Qt::AlignRight);
    Label8 = new QLabel("ч.    Цена");
    DBEdit1 = boundBox();
    Label3 = new QLabel("р.    Сумма");
    DBEdit2 = boundBox();

    auto *picked = new QGridLayout;
    picked->addWidget(Label1, 0, 0);
    picked->addWidget(Edit1, 0, 1);
    picked->addWidget(Button3, 0, 2);
    picked->addWidget(Label2, 1, 0);
    picked->addWidget(Edit2, 1, 1);
    picked->addWidget(Button4, 1, 2);
    auto *work = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{cb_type_work, Edit6, Label8, DBEdit1, Label3, DBEdit2})
        work->addWidget(w);
    auto *fields = new QVBoxLayout(GroupBox1);
    fields->addLayout(picked);
    fields->addLayout(work);

    const EditorButtons buttons = buildEditorWindow(this, GroupBox1);
    Button1 = buttons.save;
    Button6 = buttons.cancel;
    Button6->setText("Выход");

    setTabOrder(Button3, Button4);
    setTabOrder(Button4, cb_type_work);
    setTabOrder(cb_type_work, Edit6);
    setTabOrder(Edit6, Button1);
    setTabOrder(Button1, Button6);

    // Keeps type_work's current row on the kind chosen in the drop-down, so the rate and sum boxes
    // follow the choice. Index −1 (nothing chosen) leaves the row where it is.
    connect(cb_type_work, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            type_work.locate("id", cb_type_work->itemData(index));
    });
    // A reopen resets the rows and a move changes the current row; both refresh the rate and sum
    // boxes.
    connect(&type_work, &Dataset::rowsReset, this, &TForm24::showCurrentRate);
    connect(&type_work, &Dataset::currentRowChanged, this, &TForm24::showCurrentRate);
    connect(Edit6, &QLineEdit::textChanged, this, [this] { guarded([this] { Edit6Exit(); }); });
    onClick(Button1, [this] { Button1Click(); });
    onClick(Button3, [this] { Button3Click(); });
    onClick(Button4, [this] { Button4Click(); });
}

TForm24::~TForm24()
{
    if (Form24 == this)
        Form24 = nullptr;
}

void TForm24::FormActivate()
{
    // On opening and back from a picker: the first thing still to choose, then the hours, ready to be typed
    // over.
    if (WorkerId == 0)
        Button3->setFocus();
    else if (NomId == 0)
        Button4->setFocus();
    else
        focusForTyping(Edit6);
}

void TForm24::selectKind(int kind)
{
    cb_type_work->setKeyValue(kind);
    type_work.locate("id", kind);
}

void TForm24::showCurrentRate()
{
    DBEdit1->setText(displayText(type_work.value("price"), type_work.fieldType("price")));
    DBEdit2->setText(displayText(type_work.value("summ"), type_work.fieldType("summ")));
}

void TForm24::Edit6Exit()
{
    // The parameter is set even while the query is closed, so the next open uses it. Text that is
    // not a number binds as 0.
    type_work.setParam("cnt", Edit6->text().toLongLong());
    if (!type_work.isOpen())
        return;
    // A reopen loses the current row, so the chosen kind is read first and located again
    // afterwards.
    const QVariant kind = cb_type_work->keyValue();
    type_work.reopen();
    if (!kind.isNull())
        selectKind(kind.toInt());
}

void TForm24::Button3Click()
{
    // The picker's callback takes the chosen worker's name and id from the workers dataset.
    Form5->openAsPicker(24, [this](const Dataset &workers) {
        Edit1->setText(workers.text("fio").trimmed());
        WorkerId = workers.toInt("id");
    });
}

void TForm24::Button4Click()
{
    Form26->openAsPicker([this](const Dataset &items) {
        NomId = items.value("id").toLongLong();
        Edit2->setText(items.text("s_caption"));
    });
}

std::optional<int> TForm24::hours()
{
    const QString text = Edit6->text().trimmed();
    // The range check comes first: with Hours capped at 24, "25" is refused with the rule's
    // message. After that, anything that reads as below 1, such as "0", gets NoHours.
    if (const auto tooMany = EntryRules::outOfRange(Hours, text)) {
        errorBox(*tooMany);
        return std::nullopt;
    }
    const int value = text.toInt();
    if (value < 1) {
        errorBox(NoHours);
        return std::nullopt;
    }
    return value;
}

void TForm24::Button1Click()
{
    // An id of 0 means nothing was picked for that field.
    if (NomId == 0 || WorkerId == 0) {
        errorBox(Incomplete);
        return;
    }
    const std::optional<int> typed = hours();
    if (!typed)
        return;
    const QVariant kind = cb_type_work->keyValue();
    if (kind.isNull()) {
        errorBox(Incomplete);
        return;
    }
    // The saved rate comes from type_work's current row. Locating the kind first makes it the
    // chosen kind's rate rather than that of whatever row was current.
    type_work.locate("id", kind);
    const MaintenanceWorks::Entry entry{NomId, kind.toInt(), WorkerId, *typed, type_work.value("price")};
    // Tag 0 adds an entry on the list's date and shift; any other Tag rewrites Context.entry, the
    // row as the list read it.
    const MaintenanceWorks::Outcome outcome =
        Tag == 0 ? MaintenanceWorks::add(*DataModule6, entry, Context.date, Context.smena)
                 : MaintenanceWorks::change(*DataModule6, Context.entry, entry);
    if (outcome != MaintenanceWorks::Outcome::Done) {
        // Nothing was written; the editor stays open with what the user typed.
        errorBox(DaySync::refusalText(outcome));
        return;
    }
    // The list is reread before the window closes, so it already shows the saved entry.
    if (Context.reread)
        Context.reread();
    close();
}

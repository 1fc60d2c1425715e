/*
 * Runs one opening of the entry editor at a time: the journal sets Context, then either leaves the
 * boxes for a new entry, calls loadEntry to change a stored one, or calls prefillRepeated for a
 * repeated crew member. The worker and operation pickers hand their results to workerPicked and
 * operationPicked, and moveOnFrom then puts the focus on the next box still waiting for a value.
 * Price, BasePrice and the quantity feed showPrices, and a change of the entry's date can re-price
 * the entry. Saving validates the boxes, writes through JournalEntries with today's date, asks the
 * journal to re-read its list and closes; a refusal keeps the editor open. hideEvent resets the
 * per-opening flags so that the next opening starts anew.
 */
#include "Unit11.h"

#include "Clock.h"
#include "CrewWalk.h"
#include "DatePicker.h"
#include "Operations.h"
#include "EditorWindow.h"
#include "EntryRules.h"
#include "Messages.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform;

// Set by the constructor; the destructor clears it only while it still points at the instance
// being destroyed.
TForm11 *Form11 = nullptr;

namespace {

const QString Incomplete = "Все поля должны быть заполнены!";

// The minimum width is reset to 0 so the grid sizes the box; Edit1 is widened to 320 afterwards.
QLineEdit *readOnlyBox()
{
    auto *e = pickedValueBox();
    e->setMinimumWidth(0);
    return e;
}

QLineEdit *digitsBox(const QString &caption)
{
    auto *e = new QLineEdit;
    digitsOnly(e, caption);
    return e;
}


} // namespace

TForm11::TForm11(QWidget *parent) : Form(parent)
{
    Form11 = this;
    GroupBox1 = new QGroupBox("Закрыто мастером");
    Edit1 = readOnlyBox();
    Edit2 = readOnlyBox();
    // This comes after readOnlyBox, which would otherwise reset the width to 0.
    Edit1->setMinimumWidth(320);
    Button3 = pickerButton();
    Button4 = pickerButton();
    Edit3 = digitsBox(EntryRules::Quantity.caption);
    Edit6 = digitsBox(EntryRules::Hours.caption);
    Edit5 = digitsBox(EntryRules::Colour.caption);
    Edit4 = digitsBox(EntryRules::Rejects.caption);
    DTimeP = newDatePicker();
    Edit8 = readOnlyBox();
    Edit7 = readOnlyBox();
    Edit9 = readOnlyBox();
    CheckBox1 = new QCheckBox("Среднесдельная");
    Label6 = new QLabel("Цвет");

    auto *grid = new QGridLayout(GroupBox1);
    int row = 0;
    // A wide row puts the label in column 0, the box across columns 1 to 3 and the picker button
    // in column 4.
    auto wide = [&](const QString &caption, QLineEdit *box, QPushButton *pick) {
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(box, row, 1, 1, 3);
        grid->addWidget(pick, row, 4);
        ++row;
    };
    wide("ФИО", Edit1, Button3);
    wide("Операция", Edit2, Button4);
    // The right box spans columns 3 and 4 so it lines up under the picker buttons; with a null
    // rightLabel the right side is left empty.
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
    // Two wide rows and four pairs leave row at 6, so the checkbox takes the seventh row.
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

    // A mouse click on Edit1 or Edit2 opens their picker; leaving Edit3 or Edit6 fills in zeros
    // and prices (see eventFilter).
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit6})
        e->installEventFilter(this);
    onClick(Button1, [this] { Button1Click(); });
    onClick(Button3, [this] { Button3Click(); });
    onClick(Button4, [this] { Button4Click(); });
    connect(DTimeP, &QDateEdit::dateChanged, this, [this] { guarded([this] { DTimePChange(); }); });
    // A long description shows its start, the product's mark, and whole as a tip.
    connect(Edit2, &QLineEdit::textChanged, Edit2, [this](const QString &text) {
        Edit2->setCursorPosition(0);
        Edit2->setToolTip(text);
    });
}

TForm11::~TForm11()
{
    if (Form11 == this)
        Form11 = nullptr;
}

void TForm11::FormActivate()
{
    // Back from a picker the handler that opened it moves on; only the opening starts at the worker.
    if (std::exchange(opened_, true))
        return;
    // Consumed once: set by prefillRepeated, cleared here on the activation it affects.
    if (std::exchange(startAtQuantity_, false))
        focusForTyping(Edit3);
    else
        Button3->setFocus();
}

void TForm11::loadEntry(const Dataset &row)
{
    setWindowTitle("Изменение данных о позиции");
    // Tag 2 is the change mode; Tag 1 (set by prefillRepeated) is a new entry, and Button4Click,
    // DTimePChange and Button1Click branch on it.
    Tag = 2;
    Price = row.toDouble("cena");
    // With no operation picked, a later date change takes the stored-price path of DTimePChange.
    BasePrice = 0;
    Edit7->setText(EntryRules::displayNumber(EntryRules::round4(Price)));
    // The sum is quantity times the stored price, e.g. kol_vo 12 at cena 1.5 gives 18.
    Edit9->setText(EntryRules::displayNumber(EntryRules::round4(row.toDouble("kol_vo") * Price)));
    DTimeP->setDate(row.value("data").toDate());
    Edit1->setText(row.text("fio").trimmed());
    Edit2->setText(row.text("marka").trimmed() + "; " + row.text("vid").trimmed() + "; " +
                   resultKindName(row.toInt("naimen")));
    Edit3->setText(row.text("kol_vo").trimmed());
    Edit4->setText(row.text("brak").trimmed());
    WorkerId = row.toInt("w_id");
    IzdelId = row.toInt("i_id");
    OperId = row.toInt("o_id");
    Edit6->setText(QString::number(row.toInt("time")));
    // Id, entry and acceptance mark as the row showed them; JournalEntries::change is given this
    // to compare with the stored entry.
    Original = {row.toInt("id"), JournalEntries::entryOf(row), row.text("ok")};
    if (EntryRules::isPainting(row.text("vid").trimmed())) {
        Edit5->setEnabled(true);
        Label6->setEnabled(true);
        Edit5->setText(row.text("color"));
    } else {
        Edit5->clear();
        Edit5->setEnabled(false);
        Label6->setEnabled(false);
    }
}

void TForm11::moveOnFrom(QWidget *picker)
{
    // The controls in the order they are filled in, each with whether it still waits for a value; a box
    // holding the "0" put in for it waits for the number the user types over it.
    const auto waits = [](const QLineEdit *box) { return box->text().trimmed().isEmpty() || box->text() == "0"; };
    // Button3 and Button4 wait while their read-only boxes are empty; the colour box waits only
    // while enabled.
    const QList<QPair<QWidget *, bool>> order = {
        {Button3, Edit1->text().isEmpty()},
        {Button4, Edit2->text().isEmpty()},
        {Edit3, waits(Edit3)},
        {Edit6, waits(Edit6)},
        {Edit5, Edit5->isEnabled() && Edit5->text().trimmed().isEmpty()},
    };
    // The loop starts from the picker's own position; a widget not in the list gives from == 5,
    // which sends the focus to Button1.
    int from = 0;
    while (from < order.size() && order[from].first != picker)
        ++from;
    // A picker left without a choice keeps the focus.
    for (int i = from; i < order.size(); ++i)
        if (order[i].second) {
            // E.g. after the worker is picked while the operation box is still empty, the focus
            // goes to Button4.
            focusForTyping(order[i].first);
            return;
        }
    // Nothing left to fill in: the next control, as Tab would give it.
    focusForTyping(from + 1 < order.size() ? order[from + 1].first : Button1);
}

bool TForm11::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == Edit1)
            guarded([this] { Button3Click(); });
        else if (watched == Edit2)
            guarded([this] { Button4Click(); });
    } else if (event->type() == QEvent::FocusOut && (watched == Edit3 || watched == Edit6)) {
        // Leaving the box for another control of the editor; a message box or a list opening on top of the
        // editor leaves the box as it is (a refused save must not fill the boxes it complained of).
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            guarded([this] { Edit6Exit(); });
    }
    // Nothing is consumed here; every event still reaches the base filter.
    return Form::eventFilter(watched, event);
}

void TForm11::Button3Click()
{
    // The focus moves on once the picker call returns, judged by the boxes as they stand then.
    Form5->openAsPicker(1, [this](const Dataset &workers) { workerPicked(workers); });
    moveOnFrom(Button3);
}

void TForm11::Button4Click()
{
    // A new entry passes 0 as the current operation; a change passes the stored entry's.
    const int current = Tag == 1 ? 0 : Original.entry.oper;
    Form4->openAsPicker(current, weekendDate(), Context.smena,
                        [this](const OperationChoice &choice) { operationPicked(choice); });
    // The colour rule, the zeros and the prices are applied to what Edit2 holds after the picker
    // call.
    applyColourRule();
    Edit6Exit();
    moveOnFrom(Button4);
}

void TForm11::Edit6Exit()
{
    // Empty boxes get "0" so the sum has a number; moveOnFrom still counts a "0" as waiting.
    if (Edit6->text().isEmpty())
        Edit6->setText("0");
    if (Edit3->text().isEmpty())
        Edit3->setText("0");
    showPrices();
}

void TForm11::showPrices()
{
    using EntryRules::displayNumber;
    using EntryRules::round4;
    Edit7->setText(displayNumber(round4(Price)));
    Edit8->setText(displayNumber(round4(BasePrice)));
    // A quantity that does not parse counts as 0, so the sum shows 0.
    Edit9->setText(displayNumber(round4(Edit3->text().toDouble() * Price)));
}

bool TForm11::weekendDate() const
{
    // On the journal's own date the journal's weekend box decides; on any other date the day of
    // the week does.
    return EntryRules::weekendEntry(Context.journalDate, DTimeP->date(), Context.weekend);
}

void TForm11::DTimePChange()
{
    // The operation was picked in this opening, so its price is worked out again from BasePrice
    // for the new date's kind of day and the shift.
    if (pickedInThisOpening_) {
        Price = entryPrice(BasePrice, weekendDate(), Context.smena);
    } else if (Tag != 1 && isVisible()) {
        // A stored entry moved by the user to a day of the other kind: its price carries the weekend factor
        // of the day it was written for, so it doubles or halves; the shift's factor stays.
        const auto factor = [](bool weekend) { return weekend ? 2.0 : 1.0; };
        const bool wasWeekend = EntryRules::weekendEntry(Context.journalDate, Original.entry.date, Context.weekend);
        // E.g. a stored price of 3.0 written for a Saturday and moved to a Monday becomes 3.0 / 2
        // × 1 = 1.5.
        Price = Original.entry.price.toDouble() / factor(wasWeekend) * factor(weekendDate());
    } else {
        // A new entry with no pick yet, or a date set while the editor is hidden (as loadEntry and
        // prefillRepeated do before showing), keeps Price as it is.
        return;
    }
    showPrices();
}

void TForm11::hideEvent(QHideEvent *event)
{
    // Clearing both flags makes the next opening activate as a first one and price stored entries
    // by the date rule.
    pickedInThisOpening_ = false;
    opened_ = false;
    Form::hideEvent(event);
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
    // From here on, date changes in this opening re-price the entry from BasePrice.
    pickedInThisOpening_ = true;
    Edit2->setText(choice.Description);
}

void TForm11::applyColourRule()
{
    // The rule reads Edit2's description text, not the operation ids.
    const bool painting = EntryRules::isPainting(Edit2->text());
    if (!painting)
        Edit5->clear();
    Edit5->setEnabled(painting);
    Label6->setEnabled(painting);
}

bool TForm11::validate()
{
    // The colour box is required only for painting operations; every required box gets the same
    // message.
    QList<QLineEdit *> required = {Edit1, Edit2, Edit3, Edit4};
    if (EntryRules::isPainting(Edit2->text()))
        required << Edit5;
    required << Edit6;
    for (QLineEdit *e : required) {
        if (e->text().trimmed().isEmpty()) {
            errorBox(Incomplete);
            return false;
        }
    }
    // An empty colour box of a non-painting operation passes, because outOfRange accepts empty
    // text.
    const QList<QPair<const EntryRules::NumberField *, QLineEdit *>> numbers = {
        {&EntryRules::Quantity, Edit3}, {&EntryRules::Rejects, Edit4}, {&EntryRules::Hours, Edit6},
        {&EntryRules::Colour, Edit5}};
    for (const auto &[field, box] : numbers) {
        if (const auto message = EntryRules::outOfRange(*field, box->text())) {
            errorBox(*message);
            return false;
        }
    }
    // E.g. a quantity of 5 with 7 rejects is refused.
    if (Edit4->text().trimmed().toInt() > Edit3->text().trimmed().toInt()) {
        errorBox("Брак не может быть больше количества.");
        return false;
    }
    return true;
}

void TForm11::Button1Click()
{
    if (!validate())
        return;
    const JournalEntries::Entry entry = typedEntry();
    // A new entry is added; a change is written against Original, so it fails when the stored
    // entry differs from what was loaded.
    const JournalEntries::Outcome outcome = Tag == 1 ? JournalEntries::add(*DataModule6, entry, Clock::today())
                                                     : JournalEntries::change(*DataModule6, Original, entry, Clock::today());
    if (outcome != JournalEntries::Outcome::Done) {
        // Nothing was written; the editor stays open with what the user typed.
        errorBox(DaySync::refusalText(outcome));
        return;
    }

    // The journal's list read again, on the entry changed, or for a new entry on the one selected before.
    if (Context.reread)
        Context.reread(Tag == 1 ? QVariant() : QVariant(Original.id));

    // The boxes are emptied only after a successful write; a refused save keeps them.
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9})
        e->clear();
    DataModule6->closeTimesheetQueries();
    accept();
}

JournalEntries::Entry TForm11::typedEntry() const
{
    JournalEntries::Entry entry;
    entry.worker = WorkerId;
    entry.izdel = IzdelId;
    entry.oper = OperId;
    // The stored price is rounded to 4 places and always written with a point.
    entry.price = EntryRules::priceText(Price);
    entry.quantity = Edit3->text().trimmed().toInt();
    entry.rejects = Edit4->text().trimmed().toInt();
    entry.date = DTimeP->date();
    entry.smena = Context.smena;
    // An empty colour box is stored as 0.
    entry.colour = Edit5->text().trimmed().isEmpty() ? 0 : Edit5->text().trimmed().toInt();
    entry.hours = Edit6->text().trimmed().toInt();
    return entry;
}

void TForm11::prefillRepeated(const CrewWalk::Member &member, const std::optional<OperationChoice> &operation,
                              const QDate &date, const QString &caption)
{
    setWindowTitle(caption);
    Tag = 1;
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9})
        e->clear();
    // As for a new entry: no rejects until the user types them.
    Edit4->setText("0");
    DTimeP->setDate(date);
    WorkerId = member.worker;
    Edit1->setText(member.fio);
    if (operation) {
        // This sets the ids, both prices and pickedInThisOpening_, and fills Edit2 with the
        // operation's description.
        operationPicked(*operation);
    } else {
        // The operation is gone: the user picks another one.
        IzdelId = OperId = OperNaimen = 0;
        Price = BasePrice = 0;
    }
    // The colour rule must run after Edit2 is set; the earlier colour goes back only when the box
    // is enabled.
    applyColourRule();
    if (Edit5->isEnabled())
        Edit5->setText(QString::number(member.colour));
    Edit6->setText(QString::number(member.hours));
    using EntryRules::displayNumber;
    using EntryRules::round4;
    Edit7->setText(displayNumber(round4(Price)));
    Edit8->setText(displayNumber(round4(BasePrice)));
    // The next activation focuses the quantity instead of the worker picker.
    startAtQuantity_ = true;
}

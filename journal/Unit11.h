// Shift entry editor: adds or changes one journal entry.
#pragma once

#include "Dataset.h"
#include "Form.h"
#include "JournalEntries.h"

#include <QDate>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct OperationChoice;
namespace CrewWalk {
struct Member;
}

// What the journal tells the editor as it opens it: its date and weekend box (an entry's price follows them),
// its shift (a new entry's), and how to read its list again once an entry is written.
struct EntryContext {
    QDate journalDate;
    bool weekend = false;
    int smena = 1;
    // Reads the journal's list again, on the entry with the id, or on the entry selected before when the id is
    // not valid.
    std::function<void(const QVariant &id)> reread;
};

class TForm11 : public platform::Form {
    Q_OBJECT
public:
    explicit TForm11(QWidget *parent = nullptr);
    ~TForm11() override;

    // Picker results; kept between openings.
    int WorkerId = 0;
    int OperId = 0;
    int IzdelId = 0;
    int OperNaimen = 0;
    double Price = 0;
    // Smallest norm price of the operation last picked ("Цена база"); 0 until an operation is picked.
    double BasePrice = 0;

    // The entry being changed, as the journal's current row showed it when the editor opened (mode 2): a
    // change is written only while the stored entry is still the same.
    JournalEntries::Stored Original;
    // Set by the journal before each opening.
    EntryContext Context;

    QGroupBox *GroupBox1;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9;
    QLabel *Label6;
    QPushButton *Button1, *Button2, *Button3, *Button4;
    QDateEdit *DTimeP;
    QCheckBox *CheckBox1;

    void FormActivate() override;
    // Opens on a stored entry to change it (mode 2): the boxes, the date, the ids and the price from the
    // journal's row, the colour box for a painting operation only.
    void loadEntry(const platform::Dataset &row);
    void Button1Click();
    void Button3Click();
    void Button4Click();
    void Edit6Exit();
    // The entry's date changed: an operation picked in this opening is priced anew for it, a stored entry's
    // price follows the weekend factor of its new day.
    void DTimePChange();

    // What the workers list hands back in picker mode 1.
    void workerPicked(const platform::Dataset &workers);
    // What the operations list hands back in picker mode 1: ids, price with the journal's factors, description.
    void operationPicked(const OperationChoice &choice);
    // Enables the colour box for painting operations; clears and disables it otherwise.
    void applyColourRule();
    // A new entry on the date prefilled from an earlier day's entry: worker, operation (when it still exists),
    // colour and hours; the quantity and rejects are left for the user.
    void prefillRepeated(const CrewWalk::Member &member, const std::optional<OperationChoice> &operation,
                         const QDate &date, const QString &caption);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    // The next activation starts at the quantity (a prefilled entry) instead of the worker.
    bool startAtQuantity_ = false;
    // Whether this opening's first activation has run: a later one is the return from a picker.
    bool opened_ = false;
    // After a pick: the focus on the next control still waiting for a value, so that what the user types
    // next lands there.
    void moveOnFrom(QWidget *picker);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Whether the operation was picked since the editor opened, so that Price follows the entry's date.
    bool pickedInThisOpening_ = false;
    // Whether the entry's date is priced as a weekend's.
    bool weekendDate() const;
    // "Цена база", "Цена итог" and "Сумма" from BasePrice, Price and the quantity.
    void showPrices();
    // The first refusal of the boxes' contents, shown; true when the entry may be written.
    bool validate();
    // The entry as the boxes and the picks give it.
    JournalEntries::Entry typedEntry() const;
};

extern TForm11 *Form11;

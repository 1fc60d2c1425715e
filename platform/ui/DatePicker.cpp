#include "DatePicker.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>

namespace platform {

namespace {

// The box inserts a digit typed inside a part of the date (between the 1 and the 3 of 13), which makes the part
// too long, and drops it unseen; a digit typed there replaces the digit at the cursor instead.
class OverwriteDigits : public QObject {
public:
    OverwriteDigits(QDateEdit *box, QLineEdit *text) : QObject(box), text_(text) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        if (key->modifiers() & ~Qt::KeypadModifier || typed.size() != 1 || !typed.at(0).isDigit() ||
            text_->hasSelectedText())
            return false;
        const int at = text_->cursorPosition();
        if (at < text_->text().size() && text_->text().at(at).isDigit())
            text_->setSelection(at, 1);
        return false;
    }

private:
    QLineEdit *text_;
};

} // namespace

QDateEdit *newDatePicker()
{
    auto *box = new QDateEdit;
    box->setCalendarPopup(true);
    box->setDisplayFormat("dd.MM.yyyy");
    if (auto *text = box->findChild<QLineEdit *>())
        box->installEventFilter(new OverwriteDigits(box, text));
    return box;
}

} // namespace platform

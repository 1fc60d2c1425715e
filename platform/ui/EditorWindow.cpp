/*
 * Builds the shared parts of the small editor windows. buildEditorWindow stacks a frame of fields
 * above a right-aligned row holding a save and a cancel button, then fixes the window to its
 * contents' size. digitsOnly combines three checks: a validator, the DigitKeys filter for typed
 * keys, and an inputRejected handler. Through them a typed non-digit gets a beep and a tip, while
 * a pasted or dropped one gets an error box. The other helpers check text for the character of
 * code 0 before storing, focus a control for typing, and make picker boxes and buttons.
 */
#include "EditorWindow.h"

#include "Form.h"
#include "Messages.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolTip>
#include <QVBoxLayout>

namespace platform {

namespace {

// Typed characters other than digits: noted and dropped before the box's validator drops them silently.
class DigitKeys : public QObject {
public:
    // Parented to the box, so the filter is deleted together with it.
    DigitKeys(QLineEdit *box, QString tip) : QObject(box), box_(box), tip_(std::move(tip)) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Shortcuts (Ctrl+V and the like) are the box's own business.
        if (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
            return false;
        const QString text = key->text();
        // Keys with no printable text, such as Backspace, the arrows and Delete, pass so that
        // editing still works.
        if (text.isEmpty() || !text.at(0).isPrint())
            return false;
        // One non-digit is enough to swallow the whole key press. Because the validator then never
        // sees it, inputRejected does not fire and no error box follows a typed key.
        for (const QChar c : text)
            if (c < '0' || c > '9') {
                noteDroppedKey(box_, tip_);
                return true;
            }
        return false;
    }

private:
    QLineEdit *box_;
    QString tip_;
};

} // namespace

EditorButtons buildEditorWindow(Form *form, QGroupBox *fields, const QString &saveCaption)
{
    EditorButtons b{new QPushButton(saveCaption), new QPushButton("Отмена")};
    // Save is the default button, so Enter in a field clicks it. Cancel is not auto-default, so
    // focusing it does not take Enter away from save.
    b.save->setDefault(true);
    b.cancel->setAutoDefault(false);
    // Only cancel is wired here; the caller connects save's handler.
    QObject::connect(b.cancel, &QPushButton::clicked, form, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(b.save);
    buttons->addWidget(b.cancel);

    auto *layout = new QVBoxLayout(form);
    layout->addWidget(fields);
    layout->addLayout(buttons);
    // A fixed size constraint sets the minimum and maximum size to the layout's size.
    // Form::setVisible and WindowMemory then treat the window as not resizable.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return b;
}

bool storableText(const QString &text, const QString &boxCaption)
{
    if (!text.contains(QChar(0)))
        return true;
    errorBox(QString("В поле «%1» есть недопустимый символ (с кодом 0), его нельзя записать в базу. "
                       "Уберите его и запишите снова.").arg(boxCaption));
    return false;
}

void noteDroppedKey(QLineEdit *box, const QString &tip)
{
    QApplication::beep();
    // The tip appears at the box's lower-left corner, mapped to screen coordinates.
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), tip, box);
}

void digitsOnly(QLineEdit *box, const QString &caption)
{
    // The pattern also matches the empty text, so the box can still be cleared.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), box));
    box->installEventFilter(new DigitKeys(box, QString("В поле «%1» можно вводить только цифры.").arg(caption)));
    // Only a paste or a drop reaches the validator with anything but digits.
    QObject::connect(box, &QLineEdit::inputRejected, box, [caption] {
        errorBox(QString("В поле «%1» можно вставить только цифры.").arg(caption));
    });
}

void focusForTyping(QWidget *control)
{
    control->setFocus(Qt::TabFocusReason);
    // Only a line edit gets its text selected; any other control just takes the focus.
    if (auto *box = qobject_cast<QLineEdit *>(control))
        box->selectAll();
}

QLineEdit *pickedValueBox()
{
    auto *box = new QLineEdit;
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setMinimumWidth(300);
    return box;
}

QPushButton *pickerButton()
{
    auto *button = new QPushButton("...");
    button->setFixedWidth(28);
    button->setAutoDefault(false);
    return button;
}

} // namespace platform

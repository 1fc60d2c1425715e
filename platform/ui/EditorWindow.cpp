#include "EditorWindow.h"

#include "Form.h"
#include "Messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

EditorButtons buildEditorWindow(Form *form, QGroupBox *fields, const QString &saveCaption)
{
    EditorButtons b{new QPushButton(saveCaption), new QPushButton("Отмена")};
    b.save->setDefault(true);
    b.cancel->setAutoDefault(false);
    QObject::connect(b.cancel, &QPushButton::clicked, form, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(b.save);
    buttons->addWidget(b.cancel);

    auto *layout = new QVBoxLayout(form);
    layout->addWidget(fields);
    layout->addLayout(buttons);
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

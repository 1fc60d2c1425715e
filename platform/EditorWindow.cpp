/*
 * Lays out an editor dialog with the given field group above a right-aligned save and cancel row.
 * Cancel rejects the dialog and the dialog is fixed to its contents' size. The caller connects the
 * returned save button.
 */
#include "EditorWindow.h"

#include "Form.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

EditorButtons buildEditorWindow(Form *form, QGroupBox *fields)
{
    EditorButtons b{new QPushButton("Записать"), new QPushButton("Отмена")};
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

} // namespace platform

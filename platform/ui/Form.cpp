/*
 * A dialog base class that sizes itself on first show, plus a modal runner. showModal pushes the
 * form onto a program-wide stack and runs its FormActivate. It then hands the form to the current
 * ModalBackend, exec() unless setModalBackend swapped it. On return it takes the form off the
 * stack and runs FormActivate for whichever form is now on top. activeModalForm reads that top,
 * and button handlers run inside guarded.
 */
#include "Form.h"

#include "Messages.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QVector>

namespace platform {

namespace {

class ExecBackend : public ModalBackend {
public:
    int runModal(Form *form) override { return form->exec(); }
};

ExecBackend execBackend;

ModalBackend *&backend()
{
    static ModalBackend *current = &execBackend;
    return current;
}

QVector<Form *> &modalStack()
{
    static QVector<Form *> stack;
    return stack;
}

} // namespace

Form::Form(QWidget *parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void Form::setVisible(bool visible)
{
    // Sizing applies only when a resizable top-level window is shown and nothing has resized it
    // yet (WA_Resized).
    if (visible && isWindow() && !testAttribute(Qt::WA_Resized) && minimumSize() != maximumSize()) {
        // Room for the window's frame, which is not known before it is shown.
        const QSize frame(16, 48);
        const QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
        QSize wanted = sizeHint();
        if (shownOn)
            wanted = wanted.boundedTo(shownOn->availableGeometry().size() - frame);
        resize(wanted.expandedTo(minimumSizeHint()));
    }
    QDialog::setVisible(visible);
}

void Form::connectClick(QAbstractButton *button, std::function<void()> handler)
{
    connect(button, &QAbstractButton::clicked, this, [handler] { guarded(handler); });
}

QStatusBar *newStatusLine()
{
    auto *line = new QStatusBar;
    line->setSizeGripEnabled(false);
    return line;
}

int showModal(Form *form)
{
    modalStack().push_back(form);
    guarded([form] { form->FormActivate(); });
    const int result = backend()->runModal(form);
    // removeAll, not a pop, takes the form off the stack even when it is not on top.
    modalStack().removeAll(form);
    if (Form *opener = activeModalForm())
        guarded([opener] { opener->FormActivate(); });
    return result;
}

void setModalBackend(ModalBackend *b)
{
    // Null puts back the exec() backend.
    backend() = b ? b : &execBackend;
}

Form *activeModalForm()
{
    return modalStack().isEmpty() ? nullptr : modalStack().back();
}

} // namespace platform

// Base of every screen: a dialog with its mode in Tag and an activation hook.
#pragma once

#include <QDialog>

class QAbstractButton;
class QStatusBar;

namespace platform {

class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr);

    // The mode its opener sets before showing it (new, change, picker of some caller).
    int Tag = 0;

    // Runs when the window becomes the active one: when it is shown modally and whenever a
    // window it opened returns to it.
    virtual void FormActivate() {}

    // Ties a button's click to a handler that runs inside the error guard.
    template <typename F>
    void onClick(QAbstractButton *button, F handler);

    // Shown for the first time, a window that may be resized opens as large as its contents ask, but no larger
    // than the screen, so that every control can be reached.
    void setVisible(bool visible) override;

protected:
    void connectClick(QAbstractButton *button, std::function<void()> handler);
};

template <typename F>
void Form::onClick(QAbstractButton *button, F handler)
{
    connectClick(button, std::function<void()>(handler));
}

// A line at the foot of a screen for its notes on what an action did, or why it did nothing.
QStatusBar *newStatusLine();

// Shows a screen modally, running its activation first and its opener's activation after it.
int showModal(Form *form);

// Where modal screens run: exec() in the program, a test's script in tests.
class ModalBackend {
public:
    virtual ~ModalBackend() = default;
    virtual int runModal(Form *form) = 0;
};

void setModalBackend(ModalBackend *backend);
// The screen shown modally most recently and still open, or null.
Form *activeModalForm();

} // namespace platform

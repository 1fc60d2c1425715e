/*
 * Every message box and error display goes through one replaceable backend, held in a
 * function-local static that starts as the log backend, so the window toolkit or a test can answer
 * instead. guarded runs a handler and turns each exception it throws into one of these displays.
 */
#include "Messages.h"

#include "DbError.h"

#include <QDebug>

namespace platform {

namespace {

// Until a window toolkit is installed, messages go to the log so nothing is lost silently.
class LogBackend : public MessageBackend {
public:
    MsgAnswer messageBox(const QString &text, const QString &title, MsgIcon, MsgButtons buttons) override
    {
        qWarning().noquote() << title << ":" << text;
        // With no one to ask, an Ok box counts as answered Ok and every Yes/No question is
        // answered No.
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
    }
    void showError(const QString &text) override { qWarning().noquote() << text; }
};

std::shared_ptr<MessageBackend> &current()
{
    static std::shared_ptr<MessageBackend> backend = std::make_shared<LogBackend>();
    return backend;
}

} // namespace

std::shared_ptr<MessageBackend> setMessageBackend(std::shared_ptr<MessageBackend> backend)
{
    std::shared_ptr<MessageBackend> previous = current();
    // A null backend is replaced by a fresh log backend, so current() never holds null and the
    // functions below call it unchecked.
    current() = backend ? std::move(backend) : std::make_shared<LogBackend>();
    return previous;
}

MsgAnswer messageBox(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons)
{
    return current()->messageBox(text, title, icon, buttons);
}

void errorBox(const QString &text)
{
    messageBox(text, "Ошибка", MsgIcon::Error, MsgButtons::Ok);
}

void showError(const QString &text)
{
    current()->showError(text);
}

bool guarded(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const Refusal &e) {
        messageBox(e.serverText(), "Ошибка", MsgIcon::Error, MsgButtons::Ok);
    } catch (const DbError &e) {
        showError(e.userText());
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace platform

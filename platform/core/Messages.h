// Message boxes as the program's code asks for them; the window toolkit or a test answers.
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace platform {

enum class MsgIcon { Error, Question, Warning, Information };
// YesNoDefaultNo: Yes and No, with No the answer of Enter (a question whose Yes cannot be undone).
enum class MsgButtons { Ok, YesNo, YesNoDefaultNo };
enum class MsgAnswer { Ok, Yes, No };

// What shows messages: the Qt message boxes in the program, a scripted double in tests.
class MessageBackend {
public:
    virtual ~MessageBackend() = default;
    virtual MsgAnswer messageBox(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons) = 0;
    // The standard display of an error that escaped a handler.
    virtual void showError(const QString &text) = 0;
};

// Installs the backend used from now on (the previous one is returned to the caller).
std::shared_ptr<MessageBackend> setMessageBackend(std::shared_ptr<MessageBackend> backend);

MsgAnswer messageBox(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons);
// A refusal or user error: the error icon, an OK button, titled "Ошибка".
void errorBox(const QString &text);
void showError(const QString &text);

// Runs an event handler; a database or other error ends it and is shown with its text, a refusal as the
// program's own error message ("Ошибка").
// Returns false when the handler ended with an error.
bool guarded(const std::function<void()> &handler);

} // namespace platform

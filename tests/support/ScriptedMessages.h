// Test double of the message boxes: records every message and error, answers questions from a queue. Needs no
// window, so tests of widget-free code use it too.
#pragma once

#include "Messages.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <memory>

namespace testing {

class ScriptedMessages : public platform::MessageBackend {
public:
    struct Message {
        QString text;
        QString title;
        platform::MsgIcon icon;
        platform::MsgButtons buttons;
    };

    // Installs itself as the message backend until destroyed.
    static std::shared_ptr<ScriptedMessages> install();
    ~ScriptedMessages() override;
    ScriptedMessages(const ScriptedMessages &) = delete;
    ScriptedMessages &operator=(const ScriptedMessages &) = delete;

    // Next answer to a Yes/No box; OK boxes need none. An unanswered question gets No.
    void answer(platform::MsgAnswer a) { answers_.enqueue(a); }

    platform::MsgAnswer messageBox(const QString &text, const QString &title, platform::MsgIcon icon,
                                   platform::MsgButtons buttons) override;
    void showError(const QString &text) override;

    QList<Message> messages;
    QStringList errors;
    // What the test did not script: questions without an answer (and, for the dialogs, screens without a script).
    QStringList problems;

    virtual void clear();

protected:
    ScriptedMessages() = default;
    // Makes messages the backend, tied weakly so that the test's handle alone decides how long it lives.
    static void installAsMessageBackend(const std::shared_ptr<ScriptedMessages> &messages);

private:
    QQueue<platform::MsgAnswer> answers_;
    std::shared_ptr<platform::MessageBackend> previous_;
};

} // namespace testing

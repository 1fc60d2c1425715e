// Test double of the dialogs: records every message, answers from a queue, runs scripts for modal screens.
#pragma once

#include "Form.h"
#include "Messages.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {

class ScriptedDialogs : public MessageBackend, public ModalBackend {
public:
    struct Message {
        QString text;
        QString title;
        MsgIcon icon;
        MsgButtons buttons;
    };

    // Installs itself as the message and modal backend until destroyed.
    static std::shared_ptr<ScriptedDialogs> install();
    ~ScriptedDialogs() override;

    // Next answer to a Yes/No box; OK boxes need none. An unanswered question gets No.
    void answer(MsgAnswer a) { answers_.enqueue(a); }

    // Script for the next modal screen of type F; the screen is shown, the script runs, the screen hides.
    template <typename F>
    void onModal(std::function<void(F *)> script)
    {
        scripts_.enqueue([this, script](Form *form) {
            if (auto *typed = qobject_cast<F *>(form))
                script(typed);
            else
                problems.push_back(QString("unexpected modal screen %1").arg(form->metaObject()->className()));
        });
    }

    MsgAnswer messageBox(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons) override;
    void showError(const QString &text) override;
    int runModal(Form *form) override;

    QList<Message> messages;
    QStringList errors;
    // Modal screens opened without a script, questions without an answer.
    QStringList problems;
    QStringList modalsShown;

    void clear()
    {
        messages.clear();
        errors.clear();
        problems.clear();
        modalsShown.clear();
    }

private:
    ScriptedDialogs() = default;
    QQueue<MsgAnswer> answers_;
    QQueue<std::function<void(Form *)>> scripts_;
    std::shared_ptr<MessageBackend> previous_;
};

} // namespace platform

// Test double of the dialogs: records every message, answers from a queue, runs scripts for modal screens,
// keeps the reports that would have been previewed.
#pragma once

#include "Form.h"
#include "Messages.h"
#include "Report.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {

class ScriptedDialogs : public MessageBackend, public ModalBackend, public ReportPreviewBackend {
public:
    struct Message {
        QString text;
        QString title;
        MsgIcon icon;
        MsgButtons buttons;
    };

    // Installs itself as the message, modal and report preview backend until destroyed.
    static std::shared_ptr<ScriptedDialogs> install();
    ~ScriptedDialogs() override;

    // Next answer to a Yes/No box; OK boxes need none. An unanswered question gets No.
    void answer(MsgAnswer a) { answers_.enqueue(a); }

    // Script for the next showing of a modal screen of type F; the screen is shown, the script runs, the
    // screen hides. Scripts of one type run in the order they were queued.
    template <typename F>
    void onModal(std::function<void(F *)> script)
    {
        scripts_.push_back({&F::staticMetaObject, [script](Form *form) { script(static_cast<F *>(form)); }});
    }

    MsgAnswer messageBox(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons) override;
    void showError(const QString &text) override;
    int runModal(Form *form) override;
    void previewReport(const ReportDocument &document) override { previews.push_back(document); }

    QList<Message> messages;
    QStringList errors;
    // Modal screens opened without a script, questions without an answer.
    QStringList problems;
    QStringList modalsShown;
    // Reports prepared and shown in the print preview, in order.
    QList<ReportDocument> previews;

    void clear()
    {
        messages.clear();
        errors.clear();
        problems.clear();
        modalsShown.clear();
        previews.clear();
    }

private:
    ScriptedDialogs() = default;
    QQueue<MsgAnswer> answers_;
    struct Script {
        const QMetaObject *type;
        std::function<void(Form *)> run;
    };
    QList<Script> scripts_;
    std::shared_ptr<MessageBackend> previous_;
};

} // namespace platform

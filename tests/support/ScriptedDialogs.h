// Test double of the dialogs: the scripted messages, and scripts run for modal screens instead of waiting for a
// user; keeps the reports that would have been previewed.
#pragma once

#include "Form.h"
#include "Report.h"
#include "ScriptedMessages.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

namespace testing {

class ScriptedDialogs : public ScriptedMessages, public platform::ModalBackend, public platform::ReportPreviewBackend {
public:
    // Installs itself as the message, modal and report preview backend until destroyed.
    static std::shared_ptr<ScriptedDialogs> install();
    ~ScriptedDialogs() override;

    // Script for the next showing of a modal screen of type F; the screen is shown, the script runs, the
    // screen hides. Scripts of one type run in the order they were queued.
    template <typename F>
    void onModal(std::function<void(F *)> script)
    {
        scripts_.push_back({&F::staticMetaObject, [script](platform::Form *form) { script(static_cast<F *>(form)); }});
    }

    int runModal(platform::Form *form) override;
    void previewReport(const platform::ReportDocument &document) override { previews.push_back(document); }

    QStringList modalsShown;
    // Reports prepared and shown in the print preview, in order.
    QList<platform::ReportDocument> previews;

    void clear() override;

private:
    ScriptedDialogs() = default;
    struct Script {
        const QMetaObject *type;
        std::function<void(platform::Form *)> run;
    };
    QList<Script> scripts_;
};

} // namespace testing

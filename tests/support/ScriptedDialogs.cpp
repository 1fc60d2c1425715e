#include "ScriptedDialogs.h"

#include <algorithm>

namespace platform {

std::shared_ptr<ScriptedDialogs> ScriptedDialogs::install()
{
    std::shared_ptr<ScriptedDialogs> d(new ScriptedDialogs);
    // The message backend keeps only a weak tie so the test's handle decides the lifetime.
    struct Forwarder : MessageBackend {
        std::weak_ptr<ScriptedDialogs> target;
        MsgAnswer messageBox(const QString &t, const QString &ti, MsgIcon i, MsgButtons b) override
        {
            auto d = target.lock();
            return d ? d->messageBox(t, ti, i, b) : MsgAnswer::No;
        }
        void showError(const QString &t) override
        {
            if (auto d = target.lock())
                d->showError(t);
        }
    };
    auto forwarder = std::make_shared<Forwarder>();
    forwarder->target = d;
    d->previous_ = setMessageBackend(forwarder);
    setModalBackend(d.get());
    setReportPreviewBackend(d.get());
    return d;
}

ScriptedDialogs::~ScriptedDialogs()
{
    setReportPreviewBackend(nullptr);
    setModalBackend(nullptr);
    setMessageBackend(previous_);
}

MsgAnswer ScriptedDialogs::messageBox(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons)
{
    messages.push_back({text, title, icon, buttons});
    if (buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    if (answers_.isEmpty()) {
        problems.push_back("unanswered question: " + text);
        return MsgAnswer::No;
    }
    return answers_.dequeue();
}

void ScriptedDialogs::showError(const QString &text)
{
    errors.push_back(text);
}

int ScriptedDialogs::runModal(Form *form)
{
    modalsShown.push_back(form->metaObject()->className());
    form->setResult(QDialog::Rejected);
    form->show();
    const auto script = std::find_if(scripts_.begin(), scripts_.end(),
                                     [form](const Script &s) { return form->metaObject()->inherits(s.type); });
    if (script == scripts_.end()) {
        problems.push_back(QString("no script for modal screen %1").arg(form->metaObject()->className()));
    } else {
        const auto run = script->run;
        scripts_.erase(script);
        run(form);
    }
    const int result = form->result();
    form->hide();
    return result;
}

} // namespace platform

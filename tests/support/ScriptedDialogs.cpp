/*
 * Stands in for the modal and report preview backends. runModal shows the form, runs the first
 * queued script whose type the form's class inherits, then hides it and returns the form's result;
 * previewed reports are only kept.
 */
#include "ScriptedDialogs.h"

#include <algorithm>

namespace testing {

std::shared_ptr<ScriptedDialogs> ScriptedDialogs::install()
{
    std::shared_ptr<ScriptedDialogs> d(new ScriptedDialogs);
    installAsMessageBackend(d);
    platform::setModalBackend(d.get());
    platform::setReportPreviewBackend(d.get());
    return d;
}

ScriptedDialogs::~ScriptedDialogs()
{
    // Backends are unset in the reverse order install set them.
    platform::setReportPreviewBackend(nullptr);
    platform::setModalBackend(nullptr);
}

int ScriptedDialogs::runModal(platform::Form *form)
{
    modalsShown.push_back(form->metaObject()->className());
    // Rejected is preset, so a form with no script, or whose script sets no result, reports
    // Rejected.
    form->setResult(QDialog::Rejected);
    form->show();
    const auto script = std::find_if(scripts_.begin(), scripts_.end(),
                                     [form](const Script &s) { return form->metaObject()->inherits(s.type); });
    if (script == scripts_.end()) {
        problems.push_back(QString("no script for modal screen %1").arg(form->metaObject()->className()));
    } else {
        // The script is copied and erased before it runs, so a script that queues more scripts
        // cannot invalidate the iterator or find itself again.
        const auto run = script->run;
        scripts_.erase(script);
        run(form);
    }
    const int result = form->result();
    form->hide();
    return result;
}

void ScriptedDialogs::clear()
{
    ScriptedMessages::clear();
    modalsShown.clear();
    previews.clear();
}

} // namespace testing

/*
 * Records message boxes and errors and answers questions from a queue. The backend actually
 * installed is a forwarder holding only a weak pointer, so the test's shared handle alone sets the
 * lifetime; once that is gone the forwarder answers No and drops errors. The destructor puts back
 * the backend that was current when this one was installed.
 */
#include "ScriptedMessages.h"

namespace testing {

using platform::MsgAnswer;

std::shared_ptr<ScriptedMessages> ScriptedMessages::install()
{
    std::shared_ptr<ScriptedMessages> messages(new ScriptedMessages);
    installAsMessageBackend(messages);
    return messages;
}

void ScriptedMessages::installAsMessageBackend(const std::shared_ptr<ScriptedMessages> &messages)
{
    struct Forwarder : platform::MessageBackend {
        std::weak_ptr<ScriptedMessages> target;
        MsgAnswer messageBox(const QString &t, const QString &ti, platform::MsgIcon i, platform::MsgButtons b) override
        {
            auto d = target.lock();
            // No is the same answer an unanswered question gets below.
            return d ? d->messageBox(t, ti, i, b) : MsgAnswer::No;
        }
        void showError(const QString &t) override
        {
            if (auto d = target.lock())
                d->showError(t);
        }
    };
    auto forwarder = std::make_shared<Forwarder>();
    forwarder->target = messages;
    messages->previous_ = platform::setMessageBackend(forwarder);
}

ScriptedMessages::~ScriptedMessages()
{
    platform::setMessageBackend(previous_);
}

MsgAnswer ScriptedMessages::messageBox(const QString &text, const QString &title, platform::MsgIcon icon,
                                       platform::MsgButtons buttons)
{
    messages.push_back({text, title, icon, buttons});
    // An OK-only box is answered without taking from the queue; any other set of buttons takes the
    // next queued answer, in the order answer() queued them.
    if (buttons == platform::MsgButtons::Ok)
        return MsgAnswer::Ok;
    if (answers_.isEmpty()) {
        // Kept in problems so the test can find questions it did not script; the box is still
        // recorded above.
        problems.push_back("unanswered question: " + text);
        return MsgAnswer::No;
    }
    return answers_.dequeue();
}

void ScriptedMessages::showError(const QString &text)
{
    errors.push_back(text);
}

void ScriptedMessages::clear()
{
    // The answer queue is left as it is.
    messages.clear();
    errors.clear();
    problems.clear();
}

} // namespace testing

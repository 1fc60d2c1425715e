#include "CommandRun.h"

#include "DbError.h"
#include "Messages.h"

#include <QScopeGuard>
#include <memory>

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

// What the screens' code shows in message boxes: errors are kept as the command's reason to fail, other
// messages go to the error stream. A question is answered No: a command does nothing that asks first.
class ConsoleMessages : public platform::MessageBackend {
public:
    explicit ConsoleMessages(QTextStream &err) : err_(err) {}

    MsgAnswer messageBox(const QString &text, const QString &, MsgIcon icon, MsgButtons buttons) override
    {
        if (icon == MsgIcon::Error)
            showError(text);
        else
            err_ << oneLine(text) << Qt::endl;
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
    }
    void showError(const QString &text) override { errors_ << oneLine(text); }

    QString errors() const { return errors_.join(" "); }

private:
    QTextStream &err_;
    QStringList errors_;
};

} // namespace

QString oneLine(const QString &text)
{
    return text.simplified();
}

QString serverMessage(const platform::DbError &e)
{
    return oneLine(e.serverText().section('\n', 0, 0));
}

int runCommand(QTextStream &err, const std::function<int()> &work)
{
    const auto messages = std::make_shared<ConsoleMessages>(err);
    const auto previous = platform::setMessageBackend(messages);
    const auto restore = qScopeGuard([&previous] { platform::setMessageBackend(previous); });
    QString failure;
    try {
        const int code = work();
        if (messages->errors().isEmpty())
            return code;
        failure = messages->errors();
    } catch (const CommandLineError &e) {
        err << e.text() << Qt::endl;
        return 2;
    } catch (const CommandFailure &e) {
        failure = e.text();
    } catch (const platform::DbError &e) {
        // The database's own refusal (a closed month, a lock) is the reason the user needs.
        failure = serverMessage(e);
    } catch (const std::exception &e) {
        failure = oneLine(QString::fromUtf8(e.what()));
    }
    err << failure << Qt::endl;
    return 1;
}


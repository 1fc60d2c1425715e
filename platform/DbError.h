// Error raised by every failed database operation: the server's text plus what was being done.
#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

class DbError : public std::runtime_error {
public:
    DbError(const QString &serverText, const QString &context)
        : std::runtime_error((serverText + (context.isEmpty() ? QString() : "\n\n" + context)).toStdString()),
          serverText_(serverText), context_(context) {}

    const QString &serverText() const { return serverText_; }
    const QString &context() const { return context_; }
    // The text shown to the user: the server's message first, then the statement it came from.
    QString userText() const { return QString::fromStdString(what()); }

private:
    QString serverText_;
    QString context_;
};

} // namespace platform

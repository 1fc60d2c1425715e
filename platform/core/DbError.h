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

// An action refused with a message meant for the user as it is, without a statement to show: refused by the
// program before it wrote anything, or by the database (an error of SQLSTATE class RefusalClass).
class Refusal : public DbError {
public:
    explicit Refusal(const QString &text) : DbError(text, QString()) {}
};

// The SQLSTATE class of the database's own refusals, whose message the user reads as it is.
inline const QString RefusalClass = "TB";

} // namespace platform

// The statements with parameters that one database session has prepared, kept by their text.
#pragma once

#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <memory>
#include <unordered_map>

namespace platform {

class Connection;

// A query as the program runs its statements: read forward only, numerics exact.
QSqlQuery newQuery(const QSqlDatabase &db);

// Each text is prepared on the server once per session and from then on only executed with new values:
// the journal's lists and the day sync run the same few statements again and again.
class PreparedStatements {
public:
    explicit PreparedStatements(const Connection &connection) : connection_(connection) {}
    PreparedStatements(const PreparedStatements &) = delete;
    PreparedStatements &operator=(const PreparedStatements &) = delete;

    // The statement of this text with no values bound, prepared on its first use; null when the server
    // refuses to prepare it (why: in *refused). The pointer holds until the next call.
    QSqlQuery *prepared(const QString &sql, QSqlError *refused);
    // Drops one statement, so that its next run prepares it anew (after it failed: a table may have
    // changed under it).
    void forget(const QString &sql);
    // Drops them all; done before the session they belong to ends.
    void clear();
    int size() const { return int(statements_.size()); }

    // More texts than a session ever runs again and again; past it the cache starts afresh.
    static constexpr int Limit = 200;

private:
    const Connection &connection_;
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> statements_;
};

} // namespace platform

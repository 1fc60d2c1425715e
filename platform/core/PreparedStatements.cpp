#include "PreparedStatements.h"

#include "Connection.h"

#include <QSqlError>

namespace platform {

QSqlQuery newQuery(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Keys of numeric(15,0) and prices must arrive exactly, not through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return q;
}

QSqlQuery *PreparedStatements::prepared(const QString &sql, QSqlError *refused)
{
    const auto found = statements_.find(sql);
    if (found != statements_.end()) {
        // Values of the previous run must not carry over to a placeholder this run leaves unset.
        QSqlQuery *q = found->second.get();
        for (qsizetype i = 0; i < q->boundValues().size(); ++i)
            q->bindValue(int(i), QVariant());
        return q;
    }
    if (int(statements_.size()) >= Limit)
        clear();
    auto q = std::make_unique<QSqlQuery>(newQuery(connection_.database()));
    if (!q->prepare(sql)) {
        *refused = q->lastError();
        return nullptr;
    }
    return statements_.emplace(sql, std::move(q)).first->second.get();
}

void PreparedStatements::forget(const QString &sql)
{
    statements_.erase(sql);
}

void PreparedStatements::clear()
{
    statements_.clear();
}

} // namespace platform

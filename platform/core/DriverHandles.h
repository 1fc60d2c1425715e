// The PostgreSQL client library's own handles behind a Qt connection and query.
#pragma once

#include <QSqlDriver>
#include <QSqlQuery>

// As the client library declares them, so that callers need not include it.
typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace platform {

// The session of a driver's open connection; null for a closed one or another driver.
PGconn *pgConnection(const QSqlDriver *driver);
// The result an executed query holds; null when it holds none or runs on another driver.
PGresult *pgResult(const QSqlQuery &query);

} // namespace platform

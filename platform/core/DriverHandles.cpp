#include "DriverHandles.h"

#include <QSqlResult>

namespace platform {

namespace {

// The driver hands its handles over in a QVariant named after the client library's type: the typedef's
// name or, as Qt 6 names it, the struct's.
template <typename Handle>
Handle *handleIn(const QVariant &handle, const char *typedefName, const char *structName)
{
    if (qstrcmp(handle.typeName(), typedefName) != 0 && qstrcmp(handle.typeName(), structName) != 0)
        return nullptr;
    return *static_cast<Handle *const *>(handle.constData());
}

} // namespace

PGconn *pgConnection(const QSqlDriver *driver)
{
    return driver ? handleIn<PGconn>(driver->handle(), "PGconn*", "pg_conn*") : nullptr;
}

PGresult *pgResult(const QSqlQuery &query)
{
    return query.result() ? handleIn<PGresult>(query.result()->handle(), "PGresult*", "pg_result*") : nullptr;
}

} // namespace platform

// Reads the rows of an executed query straight from the PostgreSQL driver's result.
#pragma once

#include "DriverHandles.h"

#include <QMetaType>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

namespace platform {

// Turns each value of a row into the QVariant the driver's QSqlQuery::value gives: same type, same value,
// a null of the field's type for NULL. The common column types are converted here, once the column's
// kind is known, instead of through the driver's per-value dispatch (a journal list reads 25 columns of
// a thousand rows on every date switch); the rest, and every column of a driver other than PostgreSQL's,
// still go through value().
class ResultReader {
public:
    // The query has run and holds its rows.
    explicit ResultReader(QSqlQuery &query);

    int columns() const { return int(types_.size()); }
    QMetaType type(int column) const { return types_[column]; }
    // The values of the row the query stands on (after next()).
    QVector<QVariant> row() const;

private:
    // How a column's values are read; Driver: through value().
    enum class Kind { Driver, Bool, Int, LongLong, Double, Text, Latin1Text, Date };
    static Kind kindOf(unsigned oid, QMetaType type, bool exactNumerics, bool utf8);
    QVariant valueOf(const PGresult *result, int at, int column) const;

    QSqlQuery &query_;
    QVector<QMetaType> types_;
    QVector<Kind> kinds_;
    bool direct_ = false;
};

} // namespace platform

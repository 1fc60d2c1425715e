#include "ResultReader.h"

#include <QDate>
#include <QSqlField>
#include <QSqlRecord>

#include <libpq-fe.h>

namespace platform {

namespace {

// Type numbers of the server's built-in types (pg_type.oid); they never change.
enum : Oid {
    BoolOid = 16,
    NameOid = 19,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    TextOid = 25,
    Float4Oid = 700,
    Float8Oid = 701,
    BpcharOid = 1042,
    VarcharOid = 1043,
    DateOid = 1082,
    NumericOid = 1700,
};

// A whole number as the server writes it: an optional minus and digits.
bool parseWhole(const char *text, int length, qint64 &out)
{
    int i = text[0] == '-' ? 1 : 0;
    if (i == length || length - i > 18)
        return false;
    qint64 n = 0;
    for (; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        n = n * 10 + (text[i] - '0');
    }
    out = text[0] == '-' ? -n : n;
    return true;
}

int digits(const char *text, int count)
{
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

} // namespace

// The kind a column is read as: only where the driver's type for it is the one the kind produces.
ResultReader::Kind ResultReader::kindOf(unsigned oid, QMetaType type, bool exactNumerics, bool utf8)
{
    switch (oid) {
    case BoolOid:
        return type.id() == QMetaType::Bool ? Kind::Bool : Kind::Driver;
    case Int2Oid:
    case Int4Oid:
        return type.id() == QMetaType::Int ? Kind::Int : Kind::Driver;
    case Int8Oid:
        return type.id() == QMetaType::LongLong ? Kind::LongLong : Kind::Driver;
    case Float4Oid:
    case Float8Oid:
        return type.id() == QMetaType::Double ? Kind::Double : Kind::Driver;
    case NumericOid:
        // Exact numerics arrive as their text, so that keys and money never pass through a double.
        return type.id() == QMetaType::Double && exactNumerics ? Kind::Latin1Text : Kind::Driver;
    case TextOid:
    case VarcharOid:
    case BpcharOid:
    case NameOid:
        return type.id() == QMetaType::QString && utf8 ? Kind::Text : Kind::Driver;
    case DateOid:
        return type.id() == QMetaType::QDate ? Kind::Date : Kind::Driver;
    default:
        return Kind::Driver;
    }
}

ResultReader::ResultReader(QSqlQuery &query) : query_(query)
{
    const QSqlRecord record = query.record();
    types_.reserve(record.count());
    for (int i = 0; i < record.count(); ++i)
        types_ << record.field(i).metaType();
    kinds_.fill(Kind::Driver, types_.size());
    const PGresult *result = pgResult(query);
    const PGconn *connection = pgConnection(query.driver());
    if (!result || !connection || PQnfields(result) != types_.size())
        return;
    const bool utf8 = QByteArray(pg_encoding_to_char(PQclientEncoding(connection))) == "UTF8";
    const bool exactNumerics = query.numericalPrecisionPolicy() == QSql::HighPrecision;
    for (int i = 0; i < types_.size(); ++i)
        kinds_[i] = kindOf(PQftype(result, i), types_[i], exactNumerics, utf8);
    direct_ = true;
}

QVector<QVariant> ResultReader::row() const
{
    QVector<QVariant> values;
    values.reserve(types_.size());
    const PGresult *result = direct_ ? pgResult(query_) : nullptr;
    if (!result) {
        for (int column = 0; column < types_.size(); ++column)
            values.append(query_.value(column));
        return values;
    }
    // A query read forward only gets its rows from the server one result at a time.
    const int at = query_.isForwardOnly() && PQntuples(result) == 1 ? 0 : query_.at();
    for (int column = 0; column < types_.size(); ++column)
        values.append(valueOf(result, at, column));
    return values;
}

QVariant ResultReader::valueOf(const PGresult *result, int at, int column) const
{
    const Kind kind = kinds_[column];
    if (kind == Kind::Driver)
        return query_.value(column);
    if (PQgetisnull(result, at, column))
        return QVariant(types_[column], nullptr);
    const char *text = PQgetvalue(result, at, column);
    const int length = PQgetlength(result, at, column);
    qint64 whole = 0;
    switch (kind) {
    case Kind::Bool:
        return QVariant(text[0] == 't');
    case Kind::Int:
        if (parseWhole(text, length, whole))
            return QVariant(int(whole));
        break;
    case Kind::LongLong:
        // The driver gives a value that is not negative as unsigned.
        if (parseWhole(text, length, whole))
            return whole < 0 ? QVariant(qlonglong(whole)) : QVariant(qulonglong(whole));
        break;
    case Kind::Double: {
        bool ok = false;
        const double d = QByteArray::fromRawData(text, length).toDouble(&ok);
        if (ok)
            return QVariant(d);
        break;
    }
    case Kind::Text:
        return QString::fromUtf8(text, length);
    case Kind::Latin1Text:
        return QString::fromLatin1(text, length);
    case Kind::Date: {
        // The ISO form of the session's DateStyle; anything else (infinity, a date BC) as the driver reads it.
        const int year = length == 10 && text[4] == '-' && text[7] == '-' ? digits(text, 4) : -1;
        const int month = year > 0 ? digits(text + 5, 2) : -1;
        const int day = month > 0 ? digits(text + 8, 2) : -1;
        const QDate date(year, month, day);
        if (day > 0 && date.isValid())
            return QVariant(date);
        break;
    }
    case Kind::Driver:
        break;
    }
    // Spelled in a way not read here (NaN, Infinity, a number too long): as the driver reads it.
    return query_.value(column);
}

} // namespace platform

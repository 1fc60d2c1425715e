/*
 * Reads the rows of former tables as text by one of two routes: textOf converts the values of an
 * already opened platform::Dataset, and OdbcSource runs a statement through the ODBC driver
 * manager's wide-character calls and fetches every column as SQL_C_WCHAR. OdbcSource keeps the
 * environment and connection handles in Handles, and open must succeed before read, which
 * allocates and frees its own statement handle on each call. Failures throw platform::DbError
 * carrying the driver's diagnostic records from diagnostics. connectionGone asks the ODBC driver
 * of a Qt connection whether its session has died.
 */
#include "SourceRows.h"

#include "Connection.h"
#include "Dataset.h"
#include "DbError.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlDriver>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

namespace LegacyImport {

namespace {

// wide and fromWide reinterpret SQLWCHAR and char16_t pointers without copying, so a platform
// whose wide characters are another size fails to build instead of misreading text.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager's wide characters are UTF-16");

// The pointer stays valid only while the string lives, so callers keep the std::u16string in a
// named local across the ODBC call.
const SQLWCHAR *wide(const std::u16string &text)
{
    return reinterpret_cast<const SQLWCHAR *>(text.c_str());
}

QString fromWide(const SQLWCHAR *text, qsizetype length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text), length);
}

// The driver's messages about the handle's last call, one a line.
QString diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    QStringList lines;
    // Diagnostic records are numbered from 1, and the loop ends at the first call that does not
    // succeed, normally SQL_NO_DATA after the last record.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR text[1024] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRecW(type, handle, record, state, &native, text, 1024, &length)))
            break;
        // length is the whole message length in characters and can exceed the buffer; one place
        // holds the terminator, so a 1500-character message yields only its first 1023 characters.
        lines << fromWide(text, std::min<qsizetype>(length, 1023)).trimmed();
    }
    return lines.isEmpty() ? QString("Драйвер ODBC не сообщил причину.") : lines.join('\n');
}

// The text of one column of the row fetched last, read piece by piece; nothing for NULL.
SourceValue columnText(SQLHSTMT statement, SQLUSMALLINT column, const QString &sql)
{
    QString value;
    SQLWCHAR buffer[1024];
    for (;;) {
        SQLLEN indicator = 0;
        // sizeof buffer is the byte length (2048) that SQLGetData expects. Each further call
        // continues where the last one stopped; SQL_SUCCESS_WITH_INFO means more text remains, and
        // SQL_SUCCESS marks the last piece.
        const SQLRETURN r = SQLGetData(statement, column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
        if (r == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(r))
            throw platform::DbError(diagnostics(SQL_HANDLE_STMT, statement), sql);
        // NULL is reported on the first call, before anything has been appended.
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        // The last character of a full buffer is the terminating zero.
        const qsizetype room = qsizetype(sizeof buffer / sizeof(SQLWCHAR)) - 1;
        // indicator is the remaining length in bytes, counted from the start of this piece. For a
        // 3000-character value the pieces are 1023, 1023 and 954 characters. When the total is
        // unknown (SQL_NO_TOTAL), a full buffer is assumed.
        const qsizetype got = indicator == SQL_NO_TOTAL || indicator / qsizetype(sizeof(SQLWCHAR)) > room
                                  ? room
                                  : indicator / qsizetype(sizeof(SQLWCHAR));
        value += fromWide(buffer, got);
        if (r == SQL_SUCCESS)
            break;
    }
    return value;
}

// An invalid or null variant becomes NULL. Integers and decimals go through QVariant::toString,
// and a double uses its shortest round-trip form, so 0.1 gives "0.1".
SourceValue textOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest digits that give the same double, as the server writes it.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
        if (!t.isValid())
            return QString("(дата, которую нельзя прочесть)");
        // Milliseconds are written only when non-zero: 12:30:00.000 gives "12:30:00", and
        // 12:30:00.250 gives "12:30:00.250".
        return t.toString(t.time().msec() != 0 ? "yyyy-MM-dd HH:mm:ss.zzz" : "yyyy-MM-dd HH:mm:ss");
    }
    case QMetaType::QDate:
        return v.toDate().isValid() ? v.toDate().toString("yyyy-MM-dd") : QString("(дата, которую нельзя прочесть)");
    default:
        return v.toString();
    }
}

} // namespace

int SourceRows::field(const QString &name) const
{
    // The map is built at the first look-up, so fields must be filled before then; later changes
    // to fields are not seen. With no fields the map stays empty, and every call answers -1.
    if (numbers_.isEmpty()) {
        // Of two names that differ in letter case only, the first counts.
        for (int i = int(fields.size()) - 1; i >= 0; --i)
            numbers_.insert(fields[i].toLower(), i);
    }
    return numbers_.value(name.toLower(), -1);
}

// Every row gets exactly fields.size() values, in column order.
SourceRows sourceRows(const platform::Dataset &rows)
{
    SourceRows result;
    result.fields = rows.fieldNames();
    for (int r = 0; r < rows.recordCount(); ++r) {
        QList<SourceValue> row;
        for (int c = 0; c < result.fields.size(); ++c)
            row << textOf(rows.valueAt(r, c));
        result.rows << row;
    }
    return result;
}

// The destructor undoes only the steps that were reached, in reverse order: disconnect, then the
// connection handle, then the environment. A partly failed open therefore still releases what it
// took.
struct OdbcSource::Handles {
    SQLHENV environment = SQL_NULL_HENV;
    SQLHDBC connection = SQL_NULL_HDBC;
    bool connected = false;

    ~Handles()
    {
        if (connected)
            SQLDisconnect(connection);
        if (connection != SQL_NULL_HDBC)
            SQLFreeHandle(SQL_HANDLE_DBC, connection);
        if (environment != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, environment);
    }
};

OdbcSource::OdbcSource() : handles_(std::make_unique<Handles>()) {}

OdbcSource::~OdbcSource() = default;

void OdbcSource::open(const QString &dataSource, const QString &user, const QString &password)
{
    const QString context = QString("Подключение к источнику данных ODBC %1").arg(dataSource);
    Handles &h = *handles_;
    // ODBC 3 behaviour must be set on the environment before any connection handle is allocated
    // from it.
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h.environment)) ||
        !SQL_SUCCEEDED(SQLSetEnvAttr(h.environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)))
        throw platform::DbError("Диспетчер драйверов ODBC недоступен.", context);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, h.environment, &h.connection)))
        throw platform::DbError(diagnostics(SQL_HANDLE_ENV, h.environment), context);
    const std::u16string name = dataSource.toStdU16String();
    const std::u16string login = user.toStdU16String();
    const std::u16string secret = password.toStdU16String();
    const SQLRETURN r = SQLConnectW(h.connection, const_cast<SQLWCHAR *>(wide(name)), SQL_NTS,
                                    const_cast<SQLWCHAR *>(wide(login)), SQL_NTS,
                                    const_cast<SQLWCHAR *>(wide(secret)), SQL_NTS);
    if (!SQL_SUCCEEDED(r)) {
        QString text = diagnostics(SQL_HANDLE_DBC, h.connection);
        // The driver's message may repeat the password, so it is masked before the message is
        // thrown.
        if (!password.isEmpty())
            text.replace(password, "***");
        throw platform::DbError(text, context);
    }
    // connected is set only after a successful connect, so the destructor never disconnects a
    // connection that was never made.
    h.connected = true;
}

SourceRows OdbcSource::read(const QString &sql)
{
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, handles_->connection, &statement)))
        throw platform::DbError(diagnostics(SQL_HANDLE_DBC, handles_->connection), sql);
    // Free releases the statement handle on every exit from read, including each throw.
    struct Free {
        SQLHSTMT statement;
        ~Free() { SQLFreeHandle(SQL_HANDLE_STMT, statement); }
    } free{statement};

    const std::u16string text = sql.toStdU16String();
    if (!SQL_SUCCEEDED(SQLExecDirectW(statement, const_cast<SQLWCHAR *>(wide(text)), SQL_NTS)))
        throw platform::DbError(diagnostics(SQL_HANDLE_STMT, statement), sql);
    SQLSMALLINT columns = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(statement, &columns)))
        throw platform::DbError(diagnostics(SQL_HANDLE_STMT, statement), sql);

    SourceRows result;
    for (SQLUSMALLINT c = 1; c <= columns; ++c) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLColAttributeW(statement, c, SQL_DESC_NAME, name, sizeof name, &length, nullptr)))
            throw platform::DbError(diagnostics(SQL_HANDLE_STMT, statement), sql);
        // The name length comes back in bytes; it is converted to characters and capped at the 255
        // characters the buffer holds before its terminator.
        result.fields << fromWide(name, std::min<qsizetype>(length / qsizetype(sizeof(SQLWCHAR)), 255));
    }
    for (;;) {
        const SQLRETURN r = SQLFetch(statement);
        if (r == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(r))
            throw platform::DbError(diagnostics(SQL_HANDLE_STMT, statement), sql);
        QList<SourceValue> row;
        // Columns are read in ascending order, which is the order SQLGetData supports without the
        // driver's any-order extension.
        for (SQLUSMALLINT c = 1; c <= columns; ++c)
            row << columnText(statement, c, sql);
        result.rows << row;
    }
    return result;
}

bool connectionGone(platform::Connection &connection)
{
    const QSqlDatabase db = connection.database();
    // A connection of another driver falls back to its own isLost.
    if (db.driverName() != "QODBC")
        return connection.isLost();
    // The ODBC driver's handle is the connection handle of the driver manager.
    const QVariant handle = db.driver()->handle();
    // Unless the driver's handle is exactly an SQLHDBC, and the dead-connection attribute can be
    // read, the answer is false, so a session that cannot be checked counts as alive.
    if (handle.metaType() != QMetaType::fromType<SQLHDBC>())
        return false;
    SQLHDBC dbc = *static_cast<const SQLHDBC *>(handle.constData());
    SQLUINTEGER dead = SQL_CD_FALSE;
    if (dbc == SQL_NULL_HDBC ||
        !SQL_SUCCEEDED(SQLGetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, SQL_IS_UINTEGER, nullptr)))
        return false;
    return dead == SQL_CD_TRUE;
}

} // namespace LegacyImport

#include "Connection.h"

#include "DbError.h"
#include "DriverHandles.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

namespace platform {

const char *const ConnectionLostText = "Соединение с сервером базы данных потеряно.";

namespace {

// Ends a transaction that must not commit. Its result is not needed: when the rollback itself fails the
// session is gone, and the server has ended the transaction with it.
void abandon(QSqlDatabase db)
{
    static_cast<void>(db.rollback());
}

} // namespace

ConnectionParams parseConnectionString(const QString &connectionString)
{
    ConnectionParams p;
    for (const QString &pair : connectionString.split(';')) {
        const int eq = pair.indexOf('=');
        if (eq <= 0)
            continue;
        const QString key = pair.left(eq).trimmed().toUpper();
        const QString value = pair.mid(eq + 1);
        if (key == "DATABASE")
            p.database = value;
        else if (key == "SERVER")
            p.server = value;
        else if (key == "PORT")
            p.port = value.toInt();
        else if (key == "UID")
            p.user = value;
        else if (key == "PWD")
            p.password = value;
        else if (key == "SSLMODE")
            p.sslMode = value;
    }
    return p;
}

QString describeConnection(const ConnectionParams &p)
{
    return QString("сервер %1, порт %2, база %3, пользователь %4")
        .arg(p.server.isEmpty() ? "localhost" : p.server)
        .arg(p.port)
        .arg(p.database, p.user.isEmpty() ? QString("по умолчанию") : p.user);
}

namespace {

// The libpq connection options of a connection's parameters.
QString connectOptions(const ConnectionParams &p)
{
    // A server that does not answer must not hang the start-up forever.
    QString options = "connect_timeout=10";
    if (!p.sslMode.isEmpty())
        options += ";sslmode=" + p.sslMode;
    return options;
}

// JIT compiling costs the program's queries more than it saves them: they are short, or read a month of
// entries through an index. A server without JIT refuses the setting and needs none.
void applySessionSettings(const QSqlDatabase &db)
{
    QSqlQuery(db).exec("set jit = off");
}

} // namespace

Connection::Connection(QString name) : name_(std::move(name))
{
    static QAtomicInt counter;
    key_ = name_ + "#" + QString::number(counter.fetchAndAddRelaxed(1));
}

Connection::~Connection()
{
    statements_.clear();
    if (QSqlDatabase::contains(key_)) {
        QSqlDatabase::database(key_, false).close();
        QSqlDatabase::removeDatabase(key_);
    }
}

void Connection::open()
{
    close();
    const ConnectionParams p = params();
    QSqlDatabase db = QSqlDatabase::contains(key_) ? QSqlDatabase::database(key_, false)
                                                    : QSqlDatabase::addDatabase("QPSQL", key_);
    db.setDatabaseName(p.database);
    db.setHostName(p.server);
    db.setPort(p.port);
    db.setUserName(p.user);
    db.setPassword(p.password);
    db.setConnectOptions(connectOptions(p));
    if (!db.open()) {
        // Still wanted open: the next action outside a transaction tries again, say once the server is back.
        opened_ = true;
        lost_ = true;
        QString text = db.lastError().text();
        if (!p.password.isEmpty())
            text.replace(p.password, "***");
        throw DbError("Нет соединения с сервером базы данных.\n" + text,
                      QString("Подключение к базе данных %1 на %2").arg(p.database, p.server));
    }
    applySessionSettings(db);
    depth_ = 0;
    rollbackOnly_ = false;
    lost_ = false;
    opened_ = true;
    for (auto it = sessionSettings_.cbegin(); it != sessionSettings_.cend(); ++it)
        applySessionSetting(it.key(), it.value());
    for (const auto &[id, hook] : openedHooks_)
        hook();
}

LoginOutcome Connection::openAs(const QString &user, const QString &password)
{
    ConnectionParams p = parseConnectionString(connectionString_);
    // The attempt goes straight to the client library, which tells a refused password from every other
    // failure whatever language the server speaks; the working connection is left alone meanwhile.
    const QByteArray host = p.server.toUtf8(), port = QByteArray::number(p.port), dbname = p.database.toUtf8(),
                     login = user.toUtf8(), secret = password.toUtf8(), ssl = p.sslMode.toUtf8();
    QList<const char *> keys{"host", "port", "dbname", "user", "password", "connect_timeout"};
    QList<const char *> values{host.constData(), port.constData(), dbname.constData(), login.constData(),
                               secret.constData(), "10"};
    if (!ssl.isEmpty()) {
        keys << "sslmode";
        values << ssl.constData();
    }
    keys << nullptr;
    values << nullptr;
    PGconn *attempt = PQconnectdbParams(keys.constData(), values.constData(), 0);
    const bool connected = PQstatus(attempt) == CONNECTION_OK;
    const bool passwordRefused = !connected && PQconnectionUsedPassword(attempt);
    QString text = QString::fromUtf8(PQerrorMessage(attempt)).trimmed();
    PQfinish(attempt);
    if (passwordRefused)
        return LoginOutcome::Refused;
    if (!connected) {
        if (!password.isEmpty())
            text.replace(password, "***");
        throw DbError("Нет соединения с сервером базы данных.\n" + text,
                      QString("Подключение к базе данных %1 на %2").arg(p.database, p.server));
    }
    const std::optional<Credentials> previous = credentials_;
    credentials_ = Credentials{user, password};
    try {
        open();
    } catch (...) {
        credentials_ = previous;
        throw;
    }
    return LoginOutcome::Connected;
}

QString Connection::scramVerifier(const QString &user, const QString &password)
{
    PGconn *pg = pgConnection(database().driver());
    char *verifier = pg ? PQencryptPasswordConn(pg, password.toUtf8().constData(), user.toUtf8().constData(),
                                                "scram-sha-256")
                        : nullptr;
    if (!verifier)
        throw DbError(pg ? QString::fromUtf8(PQerrorMessage(pg)).trimmed() : QString("Нет соединения."),
                      "SCRAM " + user);
    const QString text = QString::fromUtf8(verifier);
    PQfreemem(verifier);
    return text;
}

ConnectionParams Connection::params() const
{
    ConnectionParams p = parseConnectionString(connectionString_);
    if (credentials_) {
        p.user = credentials_->user;
        p.password = credentials_->password;
    }
    return p;
}

int Connection::addOpenedHook(std::function<void()> hook)
{
    openedHooks_[++nextHookId_] = std::move(hook);
    return nextHookId_;
}

void Connection::removeOpenedHook(int id)
{
    openedHooks_.erase(id);
}

void Connection::setSessionSetting(const QString &name, const QString &value)
{
    sessionSettings_[name] = value;
    if (isOpen())
        applySessionSetting(name, value);
}

void Connection::applySessionSetting(const QString &name, const QString &value)
{
    QSqlQuery q(database());
    q.prepare("select set_config(:name, :value, false)");
    q.bindValue(":name", name);
    q.bindValue(":value", value);
    if (!q.exec())
        throw DbError(q.lastError().databaseText(), "set_config " + name);
}

void Connection::openDataSource(const QString &dataSource, const QString &user, const QString &password)
{
    close();
    if (QSqlDatabase::contains(key_) && QSqlDatabase::database(key_, false).driverName() != "QODBC")
        QSqlDatabase::removeDatabase(key_);
    QSqlDatabase db = QSqlDatabase::contains(key_) ? QSqlDatabase::database(key_, false)
                                                    : QSqlDatabase::addDatabase("QODBC", key_);
    db.setDatabaseName(dataSource);
    db.setUserName(user);
    db.setPassword(password);
    if (!db.open()) {
        QString text = db.lastError().text();
        if (!password.isEmpty())
            text.replace(password, "***");
        throw DbError(text, QString("Подключение к источнику данных ODBC %1").arg(dataSource));
    }
    depth_ = 0;
    rollbackOnly_ = false;
}

void Connection::close()
{
    statements_.clear();
    if (QSqlDatabase::contains(key_))
        QSqlDatabase::database(key_, false).close();
    depth_ = 0;
    opened_ = false;
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(key_) && QSqlDatabase::database(key_, false).isOpen();
}

bool Connection::isLost() const
{
    // The driver closes a connection it found broken; one the program never opened or closed is not lost.
    if (!opened_)
        return false;
    if (lost_ || !isOpen())
        return true;
    // A broken socket leaves no SQLSTATE to go by, only the session's status.
    const PGconn *pg = pgConnection(database().driver());
    return pg != nullptr && PQstatus(pg) == CONNECTION_BAD;
}

bool Connection::failedWith(const QSqlError &error)
{
    // SQLSTATE class 08 is a connection exception; 57P01..57P03 an ended session or a server going down.
    const QString state = error.nativeErrorCode();
    if (state.startsWith("08") || state.startsWith("57P0"))
        lost_ = true;
    return isLost();
}

void Connection::reopenIfLost()
{
    if (depth_ == 0 && isLost())
        open();
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(key_, false);
}

void Connection::beginTransaction()
{
    if (depth_ == 0) {
        reopenIfLost();
        QSqlDatabase db = database();
        if (!db.transaction())
            throw DbError(failedWith(db.lastError()) ? ConnectionLostText + QString("\n") + db.lastError().text()
                                                     : db.lastError().text(),
                          "BEGIN");
        rollbackOnly_ = false;
    }
    ++depth_;
}

void Connection::commitTransaction()
{
    if (depth_ == 0)
        return;
    if (--depth_ > 0)
        return;
    QSqlDatabase db = database();
    if (rollbackOnly_) {
        abandon(db);
        throw DbError("Действие отменено: одна из его частей завершилась ошибкой.", "COMMIT");
    }
    if (!db.commit()) {
        QString text = db.lastError().text();
        if (failedWith(db.lastError()))
            text = ConnectionLostText + QString("\n") + text;
        abandon(db);
        throw DbError(text, "COMMIT");
    }
}

void Connection::rollbackTransaction()
{
    if (depth_ == 0)
        return;
    if (--depth_ > 0) {
        // An inner scope failed: the whole outer action must not commit.
        rollbackOnly_ = true;
        return;
    }
    abandon(database());
    rollbackOnly_ = false;
}

Transaction::Transaction(Connection &connection) : connection_(connection)
{
    connection_.beginTransaction();
}

Transaction::~Transaction()
{
    if (!done_)
        connection_.rollbackTransaction();
}

void Transaction::commit()
{
    done_ = true;
    connection_.commitTransaction();
}

} // namespace platform

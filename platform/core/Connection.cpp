#include "Connection.h"

#include "DbError.h"
#include "DriverHandles.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QRegularExpression>
#include <QSqlQuery>

#include <libpq-fe.h>

#include <atomic>
#include <thread>
#include <utility>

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
        else if (key == "READONLY")
            p.readOnly = value.trimmed() != "0";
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

using Option = std::pair<QByteArray, QByteArray>;

// The client library's options every session is opened with, besides where and as whom.
QList<Option> sessionOptions(const ConnectionParams &p)
{
    QList<Option> options{
        // A server that does not answer must not hang the start-up forever; each server of a list gets this long.
        {"connect_timeout", "10"},
        // A server machine that fails without a word (power, network) is noticed in about a minute: an idle
        // session's keepalives go unanswered, a statement's data stays unacknowledged. The system's defaults
        // would keep a dead session for hours and let a statement wait a quarter of an hour.
        {"keepalives_idle", "30"},
        {"keepalives_interval", "10"},
        {"keepalives_count", "3"},
        {"tcp_user_timeout", "30000"},
    };
    if (!p.sslMode.isEmpty())
        options.append(Option{"sslmode", p.sslMode.toUtf8()});
    if (p.readOnly == false) {
        options.append(Option{"target_session_attrs", "read-write"});
    } else if (p.readOnly == true) {
        options.append(Option{"target_session_attrs", "prefer-standby"});
        options.append(Option{"options", "-c default_transaction_read_only=on"});
    }
    return options;
}

// A value of a libpq connection string, quoted when it is more than one plain word, so that a setting's
// value never reads as further options.
QString conninfoValue(const QString &value)
{
    static const QRegularExpression plain("^[A-Za-z0-9_.-]+$");
    if (plain.match(value).hasMatch())
        return value;
    return "'" + QString(value).replace("\\", "\\\\").replace("'", "\\'") + "'";
}

// The same options as the driver takes them ("key=value;key=value").
QString connectOptions(const ConnectionParams &p)
{
    QStringList options;
    for (const auto &[key, value] : sessionOptions(p))
        options << QString::fromUtf8(key) + "=" + conninfoValue(QString::fromUtf8(value));
    return options.join(';');
}

// One session opened by the client library itself and closed at once. It touches no connection of the
// toolkit, so it may run on any thread.
struct SessionAttempt {
    bool connected = false;
    bool usedPassword = false; // the server asked for the password (and refused it, when not connected)
    bool standby = false;      // the server that took the session is a standby
    QString host;              // the server of the list that took the session
    QString error;             // why no server took it
};

SessionAttempt attemptSession(const ConnectionParams &p)
{
    const QByteArray host = p.server.toUtf8(), port = QByteArray::number(p.port), dbname = p.database.toUtf8(),
                     login = p.user.toUtf8(), secret = p.password.toUtf8();
    // An empty value is left to the client library's defaults and environment, as the driver leaves it.
    QList<const char *> keys{"host", "port", "dbname", "user", "password"};
    QList<const char *> values{host.constData(), port.constData(), dbname.constData(), login.constData(),
                               secret.constData()};
    const QList<Option> options = sessionOptions(p);
    for (const auto &[key, value] : options) {
        keys << key.constData();
        values << value.constData();
    }
    keys << nullptr;
    values << nullptr;
    PGconn *pg = PQconnectdbParams(keys.constData(), values.constData(), 0);
    SessionAttempt a;
    a.connected = PQstatus(pg) == CONNECTION_OK;
    a.usedPassword = PQconnectionUsedPassword(pg);
    if (a.connected) {
        a.host = QString::fromUtf8(PQhost(pg));
        const char *hot = PQparameterStatus(pg, "in_hot_standby");
        a.standby = hot && qstrcmp(hot, "on") == 0;
    } else {
        a.error = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
    }
    PQfinish(pg);
    return a;
}

// Why no server of the list took a session, as the user reads it: a headline, the client library's reasons
// under it.
struct ConnectFailure {
    bool passwordRefused = false;
    QString headline;
    QString details;
};

ConnectFailure failureOf(const ConnectionParams &p, const SessionAttempt &failed)
{
    ConnectFailure f{failed.usedPassword, "Нет соединения с сервером базы данных.", failed.error};
    if (!p.readOnly.has_value())
        return f;
    // A session that wanted a certain kind of server: tried again with whichever server answers. The flag of
    // a used password cannot tell by itself, since a standby takes the password before it is found to be
    // the wrong kind; a refused password is what every server refuses.
    ConnectionParams anyServer = p;
    anyServer.readOnly.reset();
    const SessionAttempt other = attemptSession(anyServer);
    f.passwordRefused = !other.connected && other.usedPassword;
    if (other.connected && other.standby && p.readOnly == false)
        f.headline = QString("Нет соединения с основным сервером базы данных: %1 — резервный сервер, он только "
                             "читает.")
                         .arg(other.host);
    return f;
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
    const ConnectionParams p = connectingParams();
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
        SessionAttempt failed;
        failed.error = db.lastError().text();
        const ConnectFailure why = failureOf(p, failed);
        QString text = why.details;
        if (!p.password.isEmpty())
            text.replace(p.password, "***");
        throw DbError(why.headline + "\n" + text,
                      QString("Подключение к базе данных %1 на %2").arg(p.database, p.server));
    }
    preferredHost_ = serverHost();
    // A search for a server that was still running is of no use now.
    search_.reset();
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
    ConnectionParams p = connectingParams();
    p.user = user;
    p.password = password;
    // The attempt goes straight to the client library, which tells a refused password from every other
    // failure whatever language the server speaks; the working connection is left alone meanwhile.
    const SessionAttempt attempt = attemptSession(p);
    if (!attempt.connected) {
        const ConnectFailure why = failureOf(p, attempt);
        if (why.passwordRefused)
            return LoginOutcome::Refused;
        QString text = why.details;
        if (!password.isEmpty())
            text.replace(password, "***");
        throw DbError(why.headline + "\n" + text,
                      QString("Подключение к базе данных %1 на %2").arg(p.database, p.server));
    }
    const std::optional<Credentials> previous = credentials_;
    credentials_ = Credentials{user, password};
    // The session opens where the attempt found the server the login wants.
    preferredHost_ = attempt.host;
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

ConnectionParams Connection::connectingParams() const
{
    ConnectionParams p = params();
    QStringList hosts = p.server.split(',');
    for (QString &host : hosts)
        host = host.trimmed();
    const qsizetype at = hosts.indexOf(preferredHost_);
    if (at > 0) {
        hosts.move(at, 0);
        p.server = hosts.join(',');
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
    if (depth_ == 0 && isLost()) {
        try {
            open();
        } catch (const DbError &e) {
            // The user learns first that the connection is gone, then why no server takes it now.
            throw DbError(ConnectionLostText + QString("\n") + e.serverText(), e.context());
        }
    }
}

// A search for a server that takes the lost connection, run on a thread of its own; the connection reads
// its result once done is set.
struct Connection::Search {
    std::atomic<bool> done = false;
    SessionAttempt result;
};

bool Connection::reopenWhenReachable()
{
    if (depth_ > 0 || !isLost())
        return false;
    if (!search_) {
        // The thread owns its share of the search, so a connection gone meanwhile leaves it nothing to touch;
        // it ends with the attempt, which the connect timeout bounds.
        auto search = std::make_shared<Search>();
        std::thread([search, p = connectingParams()] {
            search->result = attemptSession(p);
            search->done.store(true, std::memory_order_release);
        }).detach();
        search_ = search;
        return false;
    }
    if (!search_->done.load(std::memory_order_acquire))
        return false;
    const SessionAttempt found = search_->result;
    search_.reset();
    if (!found.connected)
        return false;
    preferredHost_ = found.host;
    try {
        open();
    } catch (const DbError &) {
        // Gone again before the reopen: the next call searches anew.
        return false;
    }
    return true;
}

bool Connection::atStandby() const
{
    const PGconn *pg = isOpen() ? pgConnection(database().driver()) : nullptr;
    if (!pg)
        return false;
    if (const char *hot = PQparameterStatus(pg, "in_hot_standby"))
        return qstrcmp(hot, "on") == 0;
    // A server older than 14 does not report it.
    QSqlQuery q(database());
    return q.exec("select pg_is_in_recovery()") && q.next() && q.value(0).toBool();
}

QString Connection::serverHost() const
{
    const PGconn *pg = isOpen() ? pgConnection(database().driver()) : nullptr;
    return pg ? QString::fromUtf8(PQhost(pg)) : QString();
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

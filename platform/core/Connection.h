// The one database connection a workstation works through, and the transaction scope over it.
#pragma once

#include "PreparedStatements.h"

#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace platform {

// Where and as whom to connect. The server may be a host name or a folder holding the server's socket, or
// several of them separated by commas: a primary and its standbys, tried in order.
struct ConnectionParams {
    QString database;
    QString server;
    int port = 5432;
    QString user;
    QString password;
    QString sslMode;
    // Whether the session only reads. No (ReadOnly=0): it writes, so only the primary of a list takes it. Yes
    // (ReadOnly=1): a standby takes it when one answers, the primary otherwise, and it writes nowhere. Unset:
    // the first server that answers.
    std::optional<bool> readOnly;
};

// The first line of every message about a lost connection; the server's text follows it.
extern const char *const ConnectionLostText;

// Reads the key=value pairs of an ODBC-style connection string ("DATABASE=...;SERVER=...;PORT=...").
ConnectionParams parseConnectionString(const QString &connectionString);
// What a connection was tried with, for a message: server, port, database and login, never the password.
QString describeConnection(const ConnectionParams &params);

// How an attempt to log in ended.
enum class LoginOutcome {
    Connected,
    Refused, // the server turned the password down: a wrong code
};

class Connection {
public:
    explicit Connection(QString name);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // A new connection string also drops a login made with openAs().
    void setConnectionString(const QString &text)
    {
        connectionString_ = text;
        credentials_.reset();
    }
    const QString &connectionString() const { return connectionString_; }
    // What the connection opens with: the connection string's, with the login of openAs() when there is one.
    ConnectionParams params() const;

    // Opens with the parameters of the connection string; throws DbError without the password in it.
    void open();
    // Logs in as another login: on Connected the connection works as that login from now on (a reopen
    // included); on Refused nothing changes, an open connection stays as it was. Any other failure (no
    // server, no entry in the server's access rules) throws DbError with the server's text.
    LoginOutcome openAs(const QString &user, const QString &password);
    // Opens an ODBC data source declared on this machine, by its bare name (not "DSN=..."), as the user
    // given; an empty user or password leaves them to the data source's own settings.
    void openDataSource(const QString &dataSource, const QString &user, const QString &password);
    void close();
    bool isOpen() const;
    // Whether the server side of an open connection is gone (the server restarted, the session was ended).
    bool isLost() const;
    // Tells the connection why a statement failed; true when the failure means the connection is lost, which
    // the next action outside a transaction then mends.
    bool failedWith(const QSqlError &error);
    // Before the first statement of an action: a lost connection is opened again. Inside a transaction it is
    // not (what the transaction wrote is gone with it), and the statement reports the loss instead. A reopen
    // that fails says the connection is lost, then why.
    void reopenIfLost();
    // For a connection lost while nobody acts on it (a listener's): looks for a server that takes it in the
    // background, without blocking the caller, and once one answered reopens there, that server first.
    // Called again and again (a timer) until it returns true: the connection is open again.
    bool reopenWhenReachable();

    // Whether the session is at a standby, which only reads (in recovery); false for a closed connection.
    bool atStandby() const;
    // The server of the list that took the session (a host name or a socket folder).
    QString serverHost() const;

    // A setting of the server session (set_config) that the connection keeps: applied now when open, and again
    // whenever the connection is opened anew.
    void setSessionSetting(const QString &name, const QString &value);

    QSqlDatabase database() const;
    const QString &name() const { return name_; }
    // The statements this session keeps prepared; dropped when the session ends.
    PreparedStatements &statements() { return statements_; }

    // The server's SCRAM verifier of a login's password, made here so that the password itself never reaches
    // the server or its log; throws DbError on a closed connection.
    QString scramVerifier(const QString &user, const QString &password);

    // Runs after every successful open(), a reopen after a loss included (a listener subscribes again).
    // Returns the id that removes it.
    int addOpenedHook(std::function<void()> hook);
    void removeOpenedHook(int id);

    // Transaction depth: only the outermost scope begins and ends the server transaction.
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();
    bool inTransaction() const { return depth_ > 0; }

private:
    void applySessionSetting(const QString &name, const QString &value);
    // params() with the server that took the last session first in the list, so that a reopen after a
    // failover tries the new primary before the old one, which may take the whole timeout to give up.
    ConnectionParams connectingParams() const;

    QString name_;
    // Unique in the process, so several connections may share a name (tests run two workstations).
    QString key_;
    QString connectionString_;
    struct Credentials {
        QString user;
        QString password;
    };
    std::optional<Credentials> credentials_;
    QMap<QString, QString> sessionSettings_;
    int depth_ = 0;
    bool rollbackOnly_ = false;
    bool lost_ = false;
    bool opened_ = false; // open() succeeded and close() has not been called since
    PreparedStatements statements_{*this};
    std::map<int, std::function<void()>> openedHooks_;
    int nextHookId_ = 0;
    QString preferredHost_;
    struct Search;
    std::shared_ptr<Search> search_; // of reopenWhenReachable(), while it runs
};

// RAII scope of one user action: commits on commit(), rolls back when left without it.
class Transaction {
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Connection &connection_;
    bool done_ = false;
};

} // namespace platform

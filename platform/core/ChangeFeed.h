// Changes other workstations write, as the database announces them, and the coalesced re-reads they cause.
#pragma once

#include <QDate>
#include <QElapsedTimer>
#include <QObject>
#include <QSqlDriver>
#include <QString>
#include <QList>
#include <QTimer>
#include <functional>
#include <optional>
#include <utility>

namespace platform {

class Connection;

// What one notice says was changed. An empty table means anything may have changed (listening resumed
// after a lost connection, so notices may have been missed).
struct ChangeNotice {
    QString table; // smena, fatigue or h_tabel
    QDate date;    // smena and fatigue: the row's date
    int shift = 0; // smena, and h_tabel when its worker is named: the row's shift (0: none)
    int year = 0;  // every table: the month the row counts in
    int month = 0;
    // The row's worker, and for fatigue and h_tabel its kind (h_tabel: 0 for the journal's rows), when the
    // statement that wrote it wrote few rows (a save). Without them any row of the date or month may have
    // changed (an import, a rebuild).
    std::optional<int> worker;
    std::optional<int> kind;

    // Reads a payload of the triggers: "smena 2024-03-06 1 17", "fatigue 2024-03-06 17 7777",
    // "h_tabel 2024 3 1 17 0", or without the worker and what follows it ("smena 2024-03-06 1",
    // "fatigue 2024-03-06", "h_tabel 2024 3"). A field "-" is a column without a value.
    static ChangeNotice parse(const QString &payload);
    bool anything() const { return table.isEmpty(); }
    // Whether the notice concerns the table's rows of that date (or of anything).
    bool concernsDate(const QString &table, const QDate &date) const;
    // Whether the notice concerns rows of any table counted in that month (or anything).
    bool concernsMonth(int year, int month) const;
};

// Listens to the change channel on a connection, again after every reopen; notices of this very session
// are not passed on (the screen that wrote has already re-read). A session the server ended (a restart, a
// failover to a standby) is opened anew without waiting for the user's next action, so that the notices
// resume by themselves.
class ChangeFeed : public QObject {
    Q_OBJECT
public:
    static constexpr const char *Channel = "tabel_changes";
    // How often a lost connection is looked after.
    static constexpr int ReconnectMillis = 2000;

    explicit ChangeFeed(Connection &connection, QObject *parent = nullptr);
    ~ChangeFeed() override;

signals:
    void noticed(const platform::ChangeNotice &notice);

private:
    void listen();
    void take(const QString &name, QSqlDriver::NotificationSource source, const QVariant &payload);

    Connection &connection_;
    int hook_ = 0;
    bool listenedBefore_ = false;
    QTimer reconnect_;
};

// Turns the notices that concern one screen into re-reads: the first notice starts a short wait, and every
// notice of a burst that arrives meanwhile joins the same re-read, so an import causes one re-read, not
// thousands. The wait is capped, so a steady stream of changes still shows within a second.
class ChangeWatch : public QObject {
    Q_OBJECT
public:
    ChangeWatch(ChangeFeed &feed, std::function<bool(const ChangeNotice &)> concerns, QObject *parent = nullptr);

    static constexpr int QuietMillis = 150;
    static constexpr int LongestWaitMillis = 600;

    // The notices that concern the screen since they were last taken, for a handler of due() that re-reads
    // only what they name; a handler that re-reads nothing now leaves them for its next re-read. Past
    // MostKept they become one notice of anything.
    QList<ChangeNotice> takeNotices() { return std::exchange(notices_, {}); }
    static constexpr int MostKept = 1000;

signals:
    // The screen should re-read what it shows.
    void due();

private:
    void take(const ChangeNotice &notice);

    std::function<bool(const ChangeNotice &)> concerns_;
    QList<ChangeNotice> notices_;
    QTimer quiet_;
    QElapsedTimer sinceFirst_;
};

} // namespace platform

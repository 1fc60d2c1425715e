/*
 * Parses the space-separated payloads of the database's change notices and passes them on as
 * signals from the connection's notification channel, subscribing again each time the connection
 * opens. ChangeWatch filters those signals for one screen, keeps the notices and emits due() once
 * a burst has gone quiet or the capped wait has run out.
 */
#include "ChangeFeed.h"

#include "Connection.h"

#include <QStringList>
#include <algorithm>

namespace platform {

namespace {

// A numeric field of a payload: absent fields are not named; "-" (a column without a value) is 0.
std::optional<int> field(const QStringList &parts, int index)
{
    if (index >= parts.size())
        return std::nullopt;
    return parts[index].toInt();
}

} // namespace

ChangeNotice ChangeNotice::parse(const QString &payload)
{
    const QStringList parts = payload.split(' ', Qt::SkipEmptyParts);
    ChangeNotice n;
    if (parts.isEmpty())
        return n;
    n.table = parts[0];
    // The h_tabel shift stands before the worker and is read only when a worker follows it, so
    // "h_tabel 2024 3 1" leaves shift at 0.
    if (n.table == "h_tabel") {
        n.year = parts.value(1).toInt();
        n.month = parts.value(2).toInt();
        n.worker = field(parts, 4);
        if (n.worker) {
            n.shift = parts[3].toInt();
            n.kind = field(parts, 5).value_or(0);
        }
        return n;
    }
    // A date that does not parse stays invalid, and the year and month are then 0.
    n.date = QDate::fromString(parts.value(1), Qt::ISODate);
    n.year = n.date.year();
    n.month = n.date.month();
    if (n.table == "fatigue") {
        n.worker = field(parts, 2);
        if (n.worker)
            n.kind = field(parts, 3).value_or(0);
    } else {
        n.shift = parts.value(2).toInt();
        n.worker = field(parts, 3);
    }
    return n;
}

bool ChangeNotice::concernsDate(const QString &t, const QDate &d) const
{
    return anything() || (table == t && date == d);
}

bool ChangeNotice::concernsMonth(int y, int m) const
{
    return anything() || (year == y && month == m);
}

ChangeFeed::ChangeFeed(Connection &connection, QObject *parent) : QObject(parent), connection_(connection)
{
    reconnect_.setInterval(ReconnectMillis);
    // Every 2 seconds the connection is asked to reopen. It does nothing unless the connection is
    // lost and outside a transaction, and a reopen runs the opened hook below.
    connect(&reconnect_, &QTimer::timeout, this, [this] { connection_.reopenWhenReachable(); });
    // The hook's id is kept so that the destructor can remove it before the feed is gone.
    hook_ = connection_.addOpenedHook([this] { listen(); });
    if (connection_.isOpen())
        listen();
}

ChangeFeed::~ChangeFeed()
{
    connection_.removeOpenedHook(hook_);
}

void ChangeFeed::listen()
{
    QSqlDriver *driver = connection_.database().driver();
    if (!driver || !driver->hasFeature(QSqlDriver::EventNotifications))
        return;
    // listen() runs after every reopen, possibly on the same driver object, so the slot is
    // connected only once.
    connect(driver, &QSqlDriver::notification, this, &ChangeFeed::take, Qt::UniqueConnection);
    // A new server session listens to nothing, whatever the driver remembers of the old one.
    if (driver->subscribedToNotifications().contains(Channel))
        driver->unsubscribeFromNotification(Channel);
    driver->subscribeToNotification(Channel);
    reconnect_.start();
    // Whatever was written while the connection was gone was never announced to this session.
    if (listenedBefore_)
        emit noticed({});
    listenedBefore_ = true;
}

void ChangeFeed::take(const QString &name, QSqlDriver::NotificationSource source, const QVariant &payload)
{
    if (name == Channel && source != QSqlDriver::SelfSource)
        emit noticed(ChangeNotice::parse(payload.toString()));
}

ChangeWatch::ChangeWatch(ChangeFeed &feed, std::function<bool(const ChangeNotice &)> concerns, QObject *parent)
    : QObject(parent), concerns_(std::move(concerns))
{
    quiet_.setSingleShot(true);
    connect(&quiet_, &QTimer::timeout, this, &ChangeWatch::due);
    connect(&feed, &ChangeFeed::noticed, this, &ChangeWatch::take);
}

void ChangeWatch::take(const ChangeNotice &notice)
{
    if (!concerns_(notice))
        return;
    // One notice of anything stands for all the others.
    if (notice.anything() || notices_.size() >= MostKept)
        notices_ = {ChangeNotice{}};
    else if (notices_.isEmpty() || !notices_.first().anything())
        notices_ << notice;
    // The first notice of a burst starts the elapsed clock. Each later one restarts the quiet
    // timer with at most 150 ms, but never past 600 ms after the first: a notice at 550 ms waits
    // 50 ms, and one at 700 ms fires at once.
    if (!quiet_.isActive())
        sinceFirst_.start();
    const qint64 left = LongestWaitMillis - sinceFirst_.elapsed();
    quiet_.start(int(std::clamp<qint64>(left, 0, QuietMillis)));
}

} // namespace platform

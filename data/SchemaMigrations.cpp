/*
 * Reads the numbered SQL migrations built into the program's resources, compares them with the
 * versions recorded in accounts_dep.schema_version, and applies or records the missing ones. all()
 * parses the list once. pending() turns that list into steps for a given connection. upgrade()
 * repeatedly takes the upgrade lock, asks pending() again and commits one step, or one batch of
 * found-in-place steps, per transaction. databaseVersion() and requireCurrentSchema() only read
 * the recorded maximum, so a workstation can refuse an older schema without changing it.
 */
#include "SchemaMigrations.h"

#include "Connection.h"
#include "Dataset.h"
#include "DbError.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace SchemaMigrations {

namespace {

constexpr const char *PresentWhen = "-- present when: ";
// One key of the one-key advisory locks for the upgrade, apart from the day sync's month locks.
constexpr qint64 UpgradeLock = Q_INT64_C(7019999999999);

// Names come sorted, so the four-digit prefix gives version order: "0003_add_index.sql" becomes
// version 3, name "add_index". A name that does not match, such as "12345_x.sql", or a file that
// cannot be opened, is skipped silently.
QList<Migration> readMigrations()
{
    QList<Migration> list;
    const QDir dir(":/migrations");
    static const QRegularExpression fileName(R"(^(\d{4})_(.+)\.sql$)");
    for (const QString &file : dir.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch m = fileName.match(file);
        if (!m.hasMatch())
            continue;
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        Migration migration;
        migration.version = m.captured(1).toInt();
        migration.name = m.captured(2);
        migration.sql = QString::fromUtf8(f.readAll());
        const QString firstLine = migration.sql.section('\n', 0, 0);
        if (firstLine.startsWith(PresentWhen))
            migration.presentWhen = firstLine.mid(int(qstrlen(PresentWhen))).trimmed();
        list << migration;
    }
    return list;
}

// to_regclass gives null rather than an error for a missing table, so this also works on a
// database without the schema.
bool tableExists(platform::Connection &connection, const char *name)
{
    platform::Dataset q(connection, "select to_regclass(:name) is not null as present");
    q.setParam("name", name);
    q.open();
    return q.value("present").toBool();
}

QList<int> recordedVersions(platform::Connection &connection)
{
    QList<int> versions;
    platform::Dataset q(connection, "select version from accounts_dep.schema_version order by version");
    q.open();
    for (q.first(); !q.eof(); q.next())
        versions << q.toInt("version");
    return versions;
}

// The expression is spliced into the statement text unchanged, so it must be one SQL expression
// yielding a boolean.
bool isPresent(platform::Connection &connection, const Migration &migration)
{
    platform::Dataset q(connection, "select (" + migration.presentWhen + ") as present");
    q.open();
    return q.value("present").toBool();
}

const char *const VersionTable = R"(create table accounts_dep.schema_version (
    version    integer primary key,
    name       text not null,
    applied_at timestamptz not null default now(),
    build      text,
    how        text not null default 'applied'
))";

// The version table is created on the first record, inside the caller's transaction, so it commits
// together with that first recorded step.
void record(platform::Connection &connection, const Step &step, const QString &build)
{
    if (!tableExists(connection, "accounts_dep.schema_version"))
        platform::execute(connection, VersionTable, {});
    platform::Params p;
    p.set("version", step.migration.version);
    p.set("name", step.migration.name);
    p.set("build", build);
    p.set("how", step.foundInPlace ? "found in place" : "applied");
    platform::execute(connection,
                      "insert into accounts_dep.schema_version(version, name, build, how) "
                      "values (:version, :name, :build, :how)",
                      p);
}

} // namespace

const QList<Migration> &all()
{
    // Read on the first call and kept for the program's life.
    static const QList<Migration> migrations = readMigrations();
    return migrations;
}

int requiredVersion()
{
    // Relies on all() being in version order. With no migrations the requirement is 0, which every
    // database meets.
    return all().isEmpty() ? 0 : all().last().version;
}

int databaseVersion(platform::Connection &connection)
{
    if (!tableExists(connection, "accounts_dep.schema_version"))
        return 0;
    // This is the highest recorded version, not a count: a gap below it does not lower the result,
    // and an empty table gives 0.
    platform::Dataset q(connection, "select coalesce(max(version), 0) as v from accounts_dep.schema_version");
    q.open();
    return q.toInt("v");
}

QList<Step> pending(platform::Connection &connection)
{
    QList<Step> steps;
    const bool versioned = tableExists(connection, "accounts_dep.schema_version");
    const QList<int> done = versioned ? recordedVersions(connection) : QList<int>{};
    for (const Migration &m : all()) {
        if (done.contains(m.version))
            continue;
        // Before the versions were kept a database held some migrations already; never once they are kept.
        const bool found = !versioned && !m.presentWhen.isEmpty() && isPresent(connection, m);
        steps << Step{m, found};
    }
    return steps;
}

void upgrade(platform::Connection &connection, const QString &build, const std::function<void(const Step &)> &done)
{
    for (;;) {
        platform::Transaction tx(connection);
        platform::Params lock;
        lock.set("key", UpgradeLock);
        // The lock is transaction-scoped, so a second upgrade waits here until this pass ends.
        platform::execute(connection, "select pg_advisory_xact_lock(:key)", lock);
        // Asked again under the lock: another upgrade may have done the work meanwhile.
        const QList<Step> steps = pending(connection);
        if (steps.isEmpty())
            return;
        // What a database of before the versions already holds is recorded first, all at once.
        QList<Step> recorded;
        for (const Step &step : steps)
            if (step.foundInPlace)
                recorded << step;
        // Found-in-place steps must all be recorded in one pass, because the first record creates
        // the table and pending() then stops looking for them. Example: with 1 and 2 in place and
        // 3 missing, pass one records 1 and 2, pass two applies 3, pass three returns.
        if (recorded.isEmpty()) {
            const Step &step = steps.first();
            // Names the failing file, e.g. version 7 with name "x" gives "0007_x.sql", while
            // keeping the server's text.
            const QString what = QString("Обновление схемы: %1_%2.sql").arg(step.migration.version, 4, 10, QChar('0'))
                                     .arg(step.migration.name);
            try {
                platform::execute(connection, step.migration.sql);
            } catch (const platform::DbError &e) {
                throw platform::DbError(e.serverText(), what);
            }
            recorded << step;
        }
        for (const Step &step : recorded)
            record(connection, step, build);
        tx.commit();
        // Callbacks run only after commit, so they report steps already in the database.
        for (const Step &step : recorded)
            done(step);
    }
}

QString outdatedText()
{
    return "База данных не обновлена: выполните tabel --upgrade-database";
}

void requireCurrentSchema(platform::Connection &connection)
{
    // A database ahead of this build passes.
    if (databaseVersion(connection) < requiredVersion())
        throw SchemaOutdated();
}

} // namespace SchemaMigrations

// The schema's versions: the numbered migrations in data/migrations, built into the program, each applied
// once, in a transaction of its own, and recorded in accounts_dep.schema_version with the time and the
// build. A fresh database is every migration from nothing; a database made before the versions were kept
// gets those of its migrations it already holds recorded as found in place (each migration's first line,
// "-- present when: EXPRESSION", tells how to see it), and the rest applied.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <stdexcept>

namespace platform {
class Connection;
}

namespace SchemaMigrations {

struct Migration {
    int version = 0;
    QString name; // the file's name without the number and ".sql"
    QString sql;
    QString presentWhen; // empty for a migration made since the versions are kept
};

// Every migration, in order.
const QList<Migration> &all();
// The schema version this build needs: the last migration's.
int requiredVersion();

// The database's schema version: 0 for a database without a version table (made before the versions were
// kept, or without the schema at all).
int databaseVersion(platform::Connection &connection);

// A migration still to do, and whether it is only to be recorded (found in place).
struct Step {
    Migration migration;
    bool foundInPlace = false;
};
QList<Step> pending(platform::Connection &connection);

// Applies what is pending, each step in a transaction of its own under a lock that keeps two upgrades
// apart; done is told of each step once it is committed. Throws platform::DbError and stops at the first
// failing step, whose transaction is rolled back.
void upgrade(platform::Connection &connection, const QString &build, const std::function<void(const Step &)> &done);

// The database's schema is older than this build needs.
class SchemaOutdated : public std::runtime_error {
public:
    SchemaOutdated() : std::runtime_error("schema outdated") {}
};
// The message a workstation shows for it.
QString outdatedText();
// Throws SchemaOutdated when the database's schema version is below requiredVersion().
void requireCurrentSchema(platform::Connection &connection);

} // namespace SchemaMigrations

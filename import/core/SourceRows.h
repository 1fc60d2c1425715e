// The rows of a former table, every value as the text the former database gives for it, so that a number
// reaches the import's checks as it was stored: not cut to 32 bits, not rounded through a double.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace platform {
class Connection;
class Dataset;
}

namespace LegacyImport {

// One value of a former row: its text, or nothing for NULL.
using SourceValue = std::optional<QString>;

struct SourceRows {
    QStringList fields; // as the former table names them
    QList<QList<SourceValue>> rows;

    // The field's number, its name compared without letter case; -1 when there is none.
    int field(const QString &name) const;

private:
    mutable QHash<QString, int> numbers_; // by the name in lower case, made at the first look-up
};

// The text of every value of an open dataset: whole numbers and exact decimals as their digits, a double in
// its shortest exact form, dates and times in ISO form.
SourceRows sourceRows(const platform::Dataset &rows);

// An ODBC data source read directly through the driver manager, every column fetched as text: only the
// driver's own conversion to text stands between the stored value and the import. Throws platform::DbError
// with the driver's message.
class OdbcSource {
public:
    OdbcSource();
    ~OdbcSource();
    OdbcSource(const OdbcSource &) = delete;
    OdbcSource &operator=(const OdbcSource &) = delete;

    // By the data source's bare name, as the user given; an empty user or password leaves them to the
    // data source's own settings.
    void open(const QString &dataSource, const QString &user, const QString &password);
    // The whole result of the statement.
    SourceRows read(const QString &sql);

private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
};

// Whether the session behind an ODBC connection is gone (the server ended it, the network failed), as the
// driver knows it; for a connection of another driver, whether the connection counts itself lost.
bool connectionGone(platform::Connection &connection);

} // namespace LegacyImport

// Queries and commands over the shared connection: a dataset reads its whole result when opened.
#pragma once

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace platform {

class Connection;

// Named parameter values, matched to ":name" placeholders case-insensitively.
class Params {
public:
    void set(const QString &name, const QVariant &value) { values_[name.toLower()] = value; }
    QVariant get(const QString &name) const { return values_.value(name.toLower()); }
    bool contains(const QString &name) const { return values_.contains(name.toLower()); }
    bool isEmpty() const { return values_.isEmpty(); }
    const QMap<QString, QVariant> &all() const { return values_; }

private:
    QMap<QString, QVariant> values_;
};

// A client-side condition on one field; the text is matched literally (no wildcards).
struct FieldFilter {
    enum class Match { Prefix, Contains, Equals, NotEquals };
    QString field;
    Match match = Match::Equals;
    QVariant value;

    bool accepts(const QVariant &fieldValue) const;
};

// Whether the values of a column of this type are numbers: whole, decimal (read as their exact text) or
// floating point.
bool isNumberType(QMetaType type);

// Runs one statement with bound parameters; throws DbError with the server's text.
// Returns the number of rows the statement affected.
int execute(Connection &connection, const QString &sql, const Params &params = {});

// A statement whose text the caller sets, executed at once.
class Command {
public:
    explicit Command(Connection &connection, QString sql = {}) : connection_(connection), sql_(std::move(sql)) {}
    void setSql(const QString &sql) { sql_ = sql; }
    const QString &sql() const { return sql_; }
    Params &params() { return params_; }
    void setParam(const QString &name, const QVariant &value) { params_.set(name, value); }
    // Runs the text with the parameters set; returns the rows affected.
    int exec() { return execute(connection_, sql_, params_); }

private:
    Connection &connection_;
    QString sql_;
    Params params_;
};

class Dataset : public QObject {
    Q_OBJECT
public:
    explicit Dataset(Connection &connection, QString sql = {}, QObject *parent = nullptr);

    void setSql(const QString &sql) { sql_ = sql; }
    const QString &sql() const { return sql_; }
    Params &params() { return params_; }
    const Params &params() const { return params_; }
    void setParam(const QString &name, const QVariant &value) { params_.set(name, value); }

    void open();
    void close();
    // Closes and opens again, keeping parameters, filter and (when asked) the record number.
    void reopen(bool keepRecNo = false);
    bool isOpen() const { return open_; }
    // Reads again only the rows whose integer key field holds one of the keys, through the same statement
    // narrowed to them, and puts them where the rows of those keys were; rows of a key the statement no
    // longer gives go. For a statement ordered by what a re-read does not change (a name): when a key
    // brings rows it did not have before, or another number of them, the whole is read again instead.
    // The current row stays where it was.
    void rereadRows(const QString &keyField, const QList<int> &keys);
    // Runs the statement again with the parameters as they are now and adds its rows after those held: the
    // next page of a list read a page at a time. Returns the number of rows added.
    int readMore();
    // How many rows the server has sent this dataset since it was made: what its re-reads cost.
    qint64 rowsRead() const { return rowsRead_; }

    // The rows visible through the filter.
    int recordCount() const { return int(visible_.size()); }
    bool isEmpty() const { return visible_.isEmpty(); }
    // 1-based number of the current row, 0 when there is none.
    int recNo() const { return current_ < 0 ? 0 : current_ + 1; }
    void setRecNo(int recNo);
    int currentRow() const { return current_; }
    void setCurrentRow(int row);
    void first() { setCurrentRow(0); }
    void last() { setCurrentRow(recordCount() - 1); }
    void next();
    void prior();
    bool eof() const { return eof_; }

    QStringList fieldNames() const { return fields_; }
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    QMetaType fieldType(const QString &name) const;
    // Current row's value; an invalid QVariant when there is no current row.
    QVariant value(const QString &field) const { return valueAt(current_, field); }
    QVariant valueAt(int row, const QString &field) const;
    // By the field's number, for code that reads one field of many rows: -1 when there is no such field.
    int fieldIndex(const QString &name) const;
    QVariant valueAt(int row, int column) const;
    QString text(const QString &field) const { return value(field).toString(); }
    int toInt(const QString &field) const;
    double toDouble(const QString &field) const;
    bool locate(const QString &field, const QVariant &value);

    void setFilter(QList<FieldFilter> conditions);
    const QList<FieldFilter> &filter() const { return filter_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }

signals:
    // The rows changed as a whole: opened, closed or filtered.
    void rowsReset();
    // Rows are about to be added at the end (readMore), and have been.
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended();
    void currentRowChanged(int row);

private:
    friend class RowStream;
    void applyFilter();
    void showRows(int current);
    // Runs a statement and reads every row of its result, counted in rowsRead(); a result the server broke off
    // fails as a whole. takeFields: the result's fields become the dataset's.
    QVector<QVector<QVariant>> readAll(const QString &sql, const Params &params, bool takeFields = false);
    bool accepted(const QVector<QVariant> &row) const;

    Connection &connection_;
    QString sql_;
    Params params_;
    bool open_ = false;
    QStringList fields_;
    QVector<QMetaType> types_;
    QVector<QVector<QVariant>> rows_;
    QVector<int> visible_;
    int current_ = -1;
    bool eof_ = true;
    QList<FieldFilter> filter_;
    bool filtered_ = false;
    qint64 rowsRead_ = 0;
};

// The rows of a dataset's statement read forward, one at a time as the server sends them, and not kept: for
// a result too large to hold at once (a report over years). The dataset's parameters and filter apply; the
// dataset itself is left as it is, and need not be open. Nothing else may run on the connection while the
// stream lives: the server's rows would be dropped.
class RowStream {
public:
    // Runs the statement; throws DbError.
    explicit RowStream(const Dataset &dataset);
    ~RowStream();
    RowStream(const RowStream &) = delete;
    RowStream &operator=(const RowStream &) = delete;

    const QStringList &fieldNames() const { return fields_; }
    // -1 when there is no such field.
    int fieldIndex(const QString &name) const;
    QMetaType fieldType(int column) const { return types_.value(column); }
    // Steps to the next row the filter lets through; false after the last. Throws DbError when the server
    // breaks the result off.
    bool next();
    // The values of the row it stands on.
    const QVector<QVariant> &row() const { return row_; }

private:
    struct Query;
    std::unique_ptr<Query> query_;
    QStringList fields_;
    QVector<QMetaType> types_;
    QList<FieldFilter> filter_;
    QVector<QVariant> row_;
};

} // namespace platform

#include "Dataset.h"

#include "Connection.h"
#include "DbError.h"
#include "PreparedStatements.h"
#include "ResultReader.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <optional>

namespace platform {

namespace {

// Why a statement failed, as the server said it; a lost connection says so first.
QString reason(Connection &connection, const QSqlError &e)
{
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    if (text.isEmpty())
        text = "Сервер не сообщил причину.";
    return connection.failedWith(e) ? ConnectionLostText + QString("\n") + text : text;
}

// The error of a failed statement: the database's refusal as its bare message, anything else with the server's
// whole text and the statement.
[[noreturn]] void fail(Connection &connection, const QSqlError &e, const QString &sql)
{
    if (e.nativeErrorCode().startsWith(RefusalClass)) {
        // "ERROR:  message" on the first line; the lines after it say where in the database it was raised.
        const QString first = e.databaseText().section('\n', 0, 0);
        throw Refusal(first.mid(first.indexOf(":  ") + 3).trimmed());
    }
    throw DbError(reason(connection, e), sql);
}

// Runs a statement and returns the query that holds its result. One without parameters goes as it is, in
// one round trip, through plain. One with parameters runs through the connection's prepared statement of
// its text: running it again costs one round trip, not a PREPARE, an EXECUTE and a DEALLOCATE.
QSqlQuery &run(Connection &connection, const QString &sql, const Params &params, std::optional<QSqlQuery> &plain)
{
    connection.reopenIfLost();
    QSqlQuery *q = nullptr;
    bool ok = false;
    if (params.isEmpty()) {
        q = &plain.emplace(newQuery(connection.database()));
        ok = q->exec(sql);
    } else {
        QSqlError refused;
        q = connection.statements().prepared(sql, &refused);
        if (!q)
            fail(connection, refused, sql);
        for (auto it = params.all().cbegin(); it != params.all().cend(); ++it)
            q->bindValue(":" + it.key(), it.value());
        ok = q->exec();
    }
    if (!ok) {
        const QSqlError error = q->lastError();
        if (!params.isEmpty())
            connection.statements().forget(sql);
        fail(connection, error, sql);
    }
    return *q;
}

// The fields of a result and their types, as the driver reports them.
void readFields(const QSqlQuery &q, QStringList &fields, QVector<QMetaType> &types)
{
    const QSqlRecord rec = q.record();
    fields.clear();
    types.clear();
    for (int i = 0; i < rec.count(); ++i) {
        fields << rec.fieldName(i);
        types << rec.field(i).metaType();
    }
}

// After the last row: a query read forward gets its rows as the server sends them, so a statement that
// fails part way (a value that does not convert, a lost connection) ends its rows early instead of
// failing at once; what it read is then not the whole result.
void requireWholeResult(Connection &connection, const QSqlQuery &q, const QString &sql)
{
    if (q.lastError().isValid())
        fail(connection, q.lastError(), sql);
}

int indexOfField(const QStringList &fields, const QString &name)
{
    // Names are mostly asked for as the server spells them; an exact comparison is cheap to try first.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i] == name)
            return i;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Whether a row passes every condition of a filter.
bool passes(const QList<FieldFilter> &filter, const QStringList &fields, const QVector<QVariant> &row)
{
    for (const FieldFilter &f : filter) {
        const int col = indexOfField(fields, f.field);
        if (col < 0 || !f.accepts(row[col]))
            return false;
    }
    return true;
}

bool bothNumbers(const QVariant &a, const QVariant &b, double &x, double &y)
{
    bool okA = false, okB = false;
    x = a.toString().toDouble(&okA);
    y = b.toString().toDouble(&okB);
    return okA && okB;
}

} // namespace

// A text as a search compares it: without letter case, and with ё read as е, which most people type for it.
QString searchForm(const QString &text)
{
    QString folded = text.toLower();
    folded.replace(QChar(0x0451), QChar(0x0435));
    return folded;
}

bool FieldFilter::accepts(const QVariant &fieldValue) const
{
    const QString have = fieldValue.toString();
    const QString want = value.toString();
    switch (match) {
    case Match::Prefix:
        return searchForm(have).startsWith(searchForm(want));
    case Match::Contains:
        return searchForm(have).contains(searchForm(want));
    case Match::Equals:
    case Match::NotEquals: {
        double x, y;
        const bool same = bothNumbers(fieldValue, value, x, y) ? x == y : have == want;
        return (match == Match::Equals) == same;
    }
    }
    return false;
}

int execute(Connection &connection, const QString &sql, const Params &params)
{
    std::optional<QSqlQuery> plain;
    return run(connection, sql, params, plain).numRowsAffected();
}

Dataset::Dataset(Connection &connection, QString sql, QObject *parent)
    : QObject(parent), connection_(connection), sql_(std::move(sql))
{
}

QVector<QVector<QVariant>> Dataset::readAll(const QString &sql, const Params &params, bool takeFields)
{
    std::optional<QSqlQuery> plain;
    QSqlQuery &q = run(connection_, sql, params, plain);
    if (takeFields)
        readFields(q, fields_, types_);
    QVector<QVector<QVariant>> rows;
    const ResultReader reader(q);
    while (q.next())
        rows.push_back(reader.row());
    requireWholeResult(connection_, q, sql);
    rowsRead_ += rows.size();
    return rows;
}

void Dataset::open()
{
    if (open_)
        return;
    rows_ = readAll(sql_, params_, true);
    open_ = true;
    applyFilter();
}

void Dataset::close()
{
    const bool wasOpen = open_;
    open_ = false;
    rows_.clear();
    visible_.clear();
    current_ = -1;
    eof_ = true;
    if (wasOpen)
        emit rowsReset();
}

void Dataset::reopen(bool keepRecNo)
{
    const int keep = recNo();
    close();
    open();
    if (keepRecNo && keep > 0)
        setRecNo(keep);
}

void Dataset::rereadRows(const QString &keyField, const QList<int> &keys)
{
    const int key = fieldIndex(keyField);
    if (!open_ || key < 0) {
        reopen(true);
        return;
    }
    if (keys.isEmpty())
        return;
    const QSet<int> wanted(keys.cbegin(), keys.cend());
    QStringList list;
    for (int k : wanted)
        list << QString::number(k);
    Params params = params_;
    params.set("reread_keys", "{" + list.join(',') + "}");
    // The key's name is one of the statement's own fields.
    const QString narrowed = "select * from (" + sql_ + ") reread where reread.\"" + fields_[key] + "\"" +
                             " = any(cast(:reread_keys as integer[]))";
    // A re-read of a few keys has one shape whatever the keys: it runs on the plan the connection made for
    // it once, not on one planned anew each time, which costs the server more than reading the rows.
    execute(connection_, "set plan_cache_mode = force_generic_plan");
    QVector<QVector<QVariant>> read;
    try {
        read = readAll(narrowed, params);
    } catch (...) {
        try {
            execute(connection_, "reset plan_cache_mode");
        } catch (...) {
        }
        throw;
    }
    execute(connection_, "reset plan_cache_mode");
    QHash<int, QVector<QVector<QVariant>>> fresh;
    for (QVector<QVariant> &row : read) {
        const int k = row[key].toInt();
        fresh[k].push_back(std::move(row));
    }
    QHash<int, QVector<int>> places;
    for (int i = 0; i < rows_.size(); ++i)
        if (const QVariant &v = rows_[i][key]; !v.isNull() && wanted.contains(v.toInt()))
            places[v.toInt()].push_back(i);
    for (int k : wanted) {
        if (const qsizetype has = fresh.value(k).size(); has > 0 && has != places.value(k).size()) {
            reopen(true);
            return;
        }
    }
    QVector<bool> gone(rows_.size(), false);
    for (auto it = places.cbegin(); it != places.cend(); ++it) {
        const QVector<QVector<QVariant>> rows = fresh.value(it.key());
        for (qsizetype n = 0; n < it->size(); ++n) {
            if (rows.isEmpty())
                gone[(*it)[n]] = true;
            else
                rows_[(*it)[n]] = rows[n];
        }
    }
    // The current row stays current; when it went, the row after it.
    int current = current_ >= 0 ? visible_[current_] : 0;
    if (gone.contains(true)) {
        QVector<QVector<QVariant>> kept;
        const int was = current;
        for (int i = 0; i < rows_.size(); ++i) {
            if (!gone[i])
                kept.push_back(std::move(rows_[i]));
            else if (i < was)
                --current;
        }
        rows_ = std::move(kept);
    }
    showRows(current);
}

int Dataset::readMore()
{
    if (!open_) {
        open();
        return recordCount();
    }
    QVector<QVector<QVariant>> more = readAll(sql_, params_);
    QVector<int> shown;
    for (int i = 0; i < more.size(); ++i)
        if (accepted(more[i]))
            shown.push_back(int(rows_.size()) + i);
    if (!shown.isEmpty())
        emit rowsAboutToBeAppended(int(visible_.size()), int(visible_.size() + shown.size()) - 1);
    for (QVector<QVariant> &row : more)
        rows_.push_back(std::move(row));
    visible_ += shown;
    if (!shown.isEmpty()) {
        if (current_ < 0) {
            current_ = 0;
            eof_ = false;
        }
        emit rowsAppended();
    }
    return int(shown.size());
}

bool Dataset::accepted(const QVector<QVariant> &row) const
{
    return !filtered_ || passes(filter_, fields_, row);
}

void Dataset::applyFilter()
{
    showRows(0);
}

void Dataset::showRows(int firstCurrent)
{
    visible_.clear();
    int current = -1;
    for (int i = 0; i < rows_.size(); ++i) {
        if (accepted(rows_[i])) {
            if (current < 0 && i >= firstCurrent)
                current = int(visible_.size());
            visible_.push_back(i);
        }
    }
    current_ = visible_.isEmpty() ? -1 : current < 0 ? int(visible_.size()) - 1 : current;
    eof_ = visible_.isEmpty();
    emit rowsReset();
    emit currentRowChanged(current_);
}

void Dataset::setRecNo(int recNo)
{
    setCurrentRow(recNo - 1);
}

void Dataset::setCurrentRow(int row)
{
    if (visible_.isEmpty()) {
        current_ = -1;
        eof_ = true;
        return;
    }
    const int clamped = std::clamp(row, 0, int(visible_.size()) - 1);
    eof_ = false;
    if (clamped == current_)
        return;
    current_ = clamped;
    emit currentRowChanged(current_);
}

void Dataset::next()
{
    if (current_ + 1 >= recordCount()) {
        eof_ = true;
        return;
    }
    setCurrentRow(current_ + 1);
}

void Dataset::prior()
{
    if (current_ > 0)
        setCurrentRow(current_ - 1);
}

int Dataset::fieldIndex(const QString &name) const
{
    return indexOfField(fields_, name);
}

bool isNumberType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

QMetaType Dataset::fieldType(const QString &name) const
{
    const int col = fieldIndex(name);
    return col < 0 ? QMetaType() : types_[col];
}

QVariant Dataset::valueAt(int row, const QString &field) const
{
    return valueAt(row, fieldIndex(field));
}

QVariant Dataset::valueAt(int row, int column) const
{
    if (row < 0 || row >= visible_.size() || column < 0 || column >= fields_.size())
        return {};
    return rows_[visible_[row]][column];
}

int Dataset::toInt(const QString &field) const
{
    const QVariant v = value(field);
    bool ok = false;
    const int i = v.toInt(&ok);
    return ok ? i : int(v.toString().toDouble());
}

double Dataset::toDouble(const QString &field) const
{
    return value(field).toString().toDouble();
}

bool Dataset::locate(const QString &field, const QVariant &value)
{
    const FieldFilter same{field, FieldFilter::Match::Equals, value};
    for (int row = 0; row < recordCount(); ++row) {
        if (same.accepts(valueAt(row, field))) {
            setCurrentRow(row);
            return true;
        }
    }
    return false;
}

void Dataset::setFilter(QList<FieldFilter> conditions)
{
    filter_ = std::move(conditions);
    if (open_ && filtered_)
        applyFilter();
}

void Dataset::setFiltered(bool on)
{
    if (filtered_ == on)
        return;
    filtered_ = on;
    if (open_)
        applyFilter();
}

// ---- Reading forward ----------------------------------------------------------------------------------

struct RowStream::Query {
    Connection &connection;
    QString sql;
    std::optional<QSqlQuery> plain;
    QSqlQuery *query = nullptr;
    std::optional<ResultReader> reader;
};

RowStream::RowStream(const Dataset &dataset)
    : query_(new Query{dataset.connection_, dataset.sql_, {}, nullptr, {}}),
      filter_(dataset.filtered_ ? dataset.filter_ : QList<FieldFilter>())
{
    query_->query = &run(query_->connection, query_->sql, dataset.params_, query_->plain);
    readFields(*query_->query, fields_, types_);
    query_->reader.emplace(*query_->query);
}

RowStream::~RowStream()
{
    // Rows left unread are dropped, so the connection is free for the next statement.
    if (query_->query->isActive())
        query_->query->finish();
}

int RowStream::fieldIndex(const QString &name) const
{
    return indexOfField(fields_, name);
}

bool RowStream::next()
{
    QSqlQuery &q = *query_->query;
    while (q.next()) {
        row_ = query_->reader->row();
        if (passes(filter_, fields_, row_))
            return true;
    }
    row_.clear();
    requireWholeResult(query_->connection, q, query_->sql);
    return false;
}

} // namespace platform

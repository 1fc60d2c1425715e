// What a report prints from its rows: the sources of rows, the expressions evaluated on them (a field, IF(...),
// STR(...), sum(...), PAGENUMBER, numbers and texts joined with + and -, comparisons) and the printed form of
// a value. No widgets.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <deque>
#include <memory>
#include <vector>

namespace platform {

class Dataset;
class RowStream;

// ---- Data ---------------------------------------------------------------------------------------------

// The rows a report runs over. Field names are matched case-insensitively; numeric fields give numbers.
class ReportSource {
public:
    virtual ~ReportSource() = default;
    // The query's name, which may qualify field names ("t_Report.fio").
    virtual QString name() const = 0;
    // Whether there is a row of this number. A source read forward reads up to it; from then on it need
    // hold only that row and the two before it (a report looks one row back and one ahead).
    virtual bool hasRow(int row) const = 0;
    virtual bool hasField(const QString &field) const = 0;
    virtual QVariant value(int row, const QString &field) const = 0;
};

// The visible rows of an open dataset (its filter applies); decimals that arrive as text become numbers.
class DatasetReportSource : public ReportSource {
public:
    DatasetReportSource(const Dataset &dataset, QString name) : dataset_(dataset), name_(std::move(name)) {}
    QString name() const override { return name_; }
    bool hasRow(int row) const override;
    bool hasField(const QString &field) const override;
    QVariant value(int row, const QString &field) const override;

private:
    const Dataset &dataset_;
    QString name_;
};

// The rows of a dataset's statement read forward from the server as the report goes, its filter applied,
// as DatasetReportSource gives them: only the last three rows asked for are held, whatever their number,
// and the dataset need not be open. The statement runs when the source is made (throws DbError); nothing
// else may use the connection while the source lives.
class StreamedReportSource : public ReportSource {
public:
    StreamedReportSource(const Dataset &dataset, QString name);
    ~StreamedReportSource() override;
    QString name() const override { return name_; }
    bool hasRow(int row) const override;
    bool hasField(const QString &field) const override;
    // Throws std::out_of_range for a row no longer held.
    QVariant value(int row, const QString &field) const override;

private:
    std::unique_ptr<RowStream> rows_;
    QString name_;
    mutable std::deque<QVector<QVariant>> held_;
    mutable int firstHeld_ = 0;
    mutable bool ended_ = false;
};

// Rows held in memory: each row lists its values in the order of the field names.
class TableReportSource : public ReportSource {
public:
    TableReportSource(QString name, QStringList fields, QList<QVariantList> rows)
        : name_(std::move(name)), fields_(std::move(fields)), rows_(std::move(rows)) {}
    QString name() const override { return name_; }
    bool hasRow(int row) const override { return row >= 0 && row < rows_.size(); }
    bool hasField(const QString &field) const override;
    QVariant value(int row, const QString &field) const override;

private:
    QString name_;
    QStringList fields_;
    QList<QVariantList> rows_;
};

// ---- Expressions --------------------------------------------------------------------------------------

// An expression parsed once against the fields of a source, then evaluated on its rows. Its aggregates
// (sum(...)) add up the rows handed to accumulate() until reset().
class ReportExpression {
public:
    enum class Aggregates { Refused, Allowed };
    // Throws std::invalid_argument for an expression that does not parse, names a field the source lacks, or
    // sums where aggregates are refused.
    ReportExpression(const QString &text, const ReportSource &source, Aggregates aggregates);
    ~ReportExpression();
    ReportExpression(ReportExpression &&) noexcept;
    ReportExpression &operator=(ReportExpression &&) noexcept;

    // The value on a row of the source (-1: no row, so every field is empty), on a page.
    QVariant value(int row, int page) const;
    // Adds the row to every aggregate.
    void accumulate(int row, int page);
    // Starts every aggregate again from 0.
    void reset();
    bool hasAggregates() const { return !sums_.empty(); }

    struct Node;

private:
    const ReportSource *source_;
    std::unique_ptr<Node> root_;
    std::vector<double> sums_;
};

// Evaluates a report expression on its own (no aggregates): for rules and tests.
QVariant evaluateReportExpression(const QString &expression, const ReportSource &source, int row, int pageNumber = 1);
// The text of a value as printed: with a display mask ("#0", "#0.00", "#0.000") or in its default form.
QString formatReportValue(const QVariant &value, const QString &mask);

} // namespace platform

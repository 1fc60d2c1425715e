// One row of a former table, read field by field against what the target column and the program accept. A
// value that does not fit is refused with the field, the value as the former database holds it and what is
// accepted; nothing is wrapped, rounded or replaced on the way.
#pragma once

#include "SourceRows.h"

#include <QVariant>
#include <stdexcept>

namespace LegacyImport {

// A former value the database cannot take as the user meant it: "поле kol_vo: 40000 — больше допустимого 32767".
class BadValue : public std::runtime_error {
public:
    explicit BadValue(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// What an empty former value (NULL, or nothing but blanks) becomes.
enum class IfEmpty {
    Refuse, // the program never leaves the column empty
    Zero,   // no quantity, no rejects, no colour, no price
    Null,   // stays empty
};

struct WholeRange {
    qint64 min;
    qint64 max;
};

class FormerRow {
public:
    FormerRow(const SourceRows &rows, int row) : rows_(rows), row_(row) {}

    bool has(const QString &field) const { return rows_.field(field) >= 0; }
    // The value as the former database holds it; refused when the former table has no such field.
    SourceValue raw(const QString &field) const;
    // The value as a message shows it.
    QString shown(const QString &field) const;

    // A whole number within the range, as an int.
    QVariant whole(const QString &field, WholeRange range, IfEmpty empty) const;
    // A decimal from 0 with at most wholeDigits digits before the point and at most decimals after it (-1: any
    // number), as its exact digits ("12.5"); bound as text and cast to numeric by the statement.
    QVariant decimal(const QString &field, int wholeDigits, int decimals, IfEmpty empty) const;
    // Text without the padding of fixed-width columns, at most maxLength characters.
    QVariant text(const QString &field, int maxLength, IfEmpty empty) const;
    // A date that exists, with or without a time of day (which a date drops), of a four-digit year.
    QVariant date(const QString &field, IfEmpty empty) const;
    QVariant dateTime(const QString &field, IfEmpty empty) const;

    // Refuses the row for the field: "поле <field>: <value> — <why>".
    [[noreturn]] void refuse(const QString &field, const QString &why) const;

private:
    const SourceRows &rows_;
    int row_;
};

// The years a date or a timesheet month may have.
inline constexpr WholeRange Years{1000, 9999};

} // namespace LegacyImport

/*
 * Checks and formats the numbers typed into an editable grid, and keeps that grid's rows of one
 * table for one master value. Each row holds its current values, the values last read or written
 * and a changed flag per cell. setText turns text into values and flags, post writes a flagged row
 * back, and refresh replaces the saved rows with what the database holds now. An update writes
 * only the changed cells, and only while the database still holds the values this row last read
 * for them.
 */
#include "EditableTable.h"

#include "ChangedElsewhere.h"
#include "Connection.h"
#include "Dataset.h"
#include "DbError.h"
#include "Decimal.h"

#include <QLocale>
#include <QRegularExpression>

namespace platform {

namespace {

// Every column is a number: equal as decimals ("7.5" is "7.50"), never through a double, which would take
// two different decimals for one.
bool sameValue(const QVariant &a, const QVariant &b)
{
    return sameAsShown(a, b, QMetaType::fromType<double>());
}

// "+007.50" -> "7.50", "-0" -> "0", ".5" -> "0.5", "3." -> "3".
QString canonicalDecimal(QString s)
{
    if (s.startsWith('+'))
        s.remove(0, 1);
    const bool negative = s.startsWith('-');
    if (negative)
        s.remove(0, 1);
    QString whole = s.section('.', 0, 0);
    const QString fraction = s.section('.', 1);
    while (whole.size() > 1 && whole.startsWith('0'))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = "0";
    const QString text = fraction.isEmpty() ? whole : whole + "." + fraction;
    // The sign goes for a value with no nonzero digit, so "-0.00" becomes "0.00"; zeros at the end
    // of the fraction stay.
    const bool zero = !text.contains(QRegularExpression("[1-9]"));
    return negative && !zero ? "-" + text : text;
}

} // namespace

QString parseEditText(const EditField &field, const QString &typed, QVariant *value)
{
    const QString text = typed.trimmed();
    if (text.isEmpty()) {
        *value = QVariant();
        return {};
    }
    const bool integer = field.kind == EditField::Kind::Integer;
    // Whole numbers take digits only, so "5.0" is refused in a whole column; decimals also take
    // "3." and ".5", with a point or a comma.
    static const QRegularExpression wholeShape(R"(^[+-]?\d+$)");
    static const QRegularExpression decimalShape(R"(^[+-]?(\d+([.,]\d*)?|[.,]\d+)$)");
    if (!(integer ? wholeShape : decimalShape).match(text).hasMatch())
        return integer ? QString("В столбце «%1» должно быть целое число, а введено «%2».").arg(field.title, text)
                       : QString("В столбце «%1» должно быть число, а введено «%2».").arg(field.title, text);
    const QString canonical = canonicalDecimal(QString(text).replace(',', '.'));
    // The sign is checked on the canonical form, so "-0" passes as "0" while "-1" is refused.
    if (canonical.startsWith('-'))
        return QString("В столбце «%1» не может быть отрицательного числа: «%2».").arg(field.title, text);
    // Only this limit check goes through a double; the value kept below stays exact. A decimal
    // limit of 99999.99 is printed as "99999.9900" and shown as "99999.99" with the workstation's
    // separator.
    if (canonical.toDouble() > field.maximum)
        return QString("Число «%1» слишком велико для столбца «%2»: наибольшее — %3.")
            .arg(text, field.title,
                 integer ? QString::number(qlonglong(field.maximum))
                         : decimalText(QString::number(field.maximum, 'f', 4), 0, 4));
    *value = integer ? QVariant(canonical.toLongLong()) : QVariant(canonical);
    return {};
}

QString decimalText(const QVariant &value, int minDecimals, int maxDecimals)
{
    if (value.isNull() || !value.isValid())
        return {};
    // Text keeps its exact digits. Other values go through a double printed with three more digits
    // than are kept, so 2.675 prints as "2.67500" and rounds to "2.68" at two places.
    QString s = value.typeId() == QMetaType::QString ? value.toString()
                                                     : QString::number(value.toDouble(), 'f', maxDecimals + 3);
    const bool negative = s.startsWith('-');
    if (negative || s.startsWith('+'))
        s.remove(0, 1);
    const RoundedDigits rounded = roundHalfUp(s, maxDecimals);
    QString fraction = rounded.fraction;
    // For "#0.00#" (2 and 3), "7.5" rounds to "7" and "500", keeping "50" for "7.50".
    while (fraction.size() > minDecimals && fraction.endsWith('0'))
        fraction.chop(1);
    QString text = fraction.isEmpty() ? rounded.whole : rounded.whole + QLocale().decimalPoint() + fraction;
    if (negative && !rounded.zero)
        text.prepend('-');
    return text;
}

EditableTable::EditableTable(Connection &connection, QString table, QString key, QString masterField,
                             QList<EditField> fields, QString orderBy, QObject *parent)
    : QObject(parent), connection_(connection), table_(std::move(table)), key_(std::move(key)),
      masterField_(std::move(masterField)), fields_(std::move(fields)), orderBy_(std::move(orderBy))
{
}

void EditableTable::setMaster(const QVariant &value)
{
    master_ = value;
    // The rows are cleared first, so that refresh does not carry an unsaved new row of the
    // previous master over to this one.
    rows_.clear();
    refresh();
}

EditableTable::Row EditableTable::blankRow() const
{
    Row row;
    row.values.resize(fields_.size());
    row.changed.fill(false, fields_.size());
    return row;
}

void EditableTable::refresh()
{
    QVector<Row> rows;
    if (master_.isValid()) {
        QStringList columns{key_};
        for (const EditField &f : fields_)
            columns << f.field;
        Dataset q(connection_, QString("select %1 from %2 where %3=:master order by %4")
                                   .arg(columns.join(", "), table_, masterField_, orderBy_));
        q.setParam("master", master_);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            Row row = blankRow();
            row.key = q.value(key_);
            for (int c = 0; c < fields_.size(); ++c)
                row.values[c] = q.value(fields_[c].field);
            // This is what the row holds in the database now: post's update checks the changed
            // cells against it.
            row.stored = row.values;
            rows.push_back(row);
        }
    }
    // Only the last row is checked, because appendRow adds new rows at the end. Unsaved edits of
    // saved rows are lost here, replaced by the values just read.
    if (!rows_.isEmpty() && rows_.last().isNew)
        rows.push_back(rows_.last());
    rows_ = rows;
    emit rowsReset();
}

QVariant EditableTable::value(int row, int column) const
{
    if (row < 0 || row >= rows_.size() || column < 0 || column >= fields_.size())
        return {};
    return rows_[row].values[column];
}

bool EditableTable::isModified(int row) const
{
    return row >= 0 && row < rows_.size() && rows_[row].changed.contains(true);
}

int EditableTable::rowOfKey(const QVariant &key) const
{
    for (int r = 0; r < rows_.size(); ++r)
        if (!rows_[r].isNew && sameValue(rows_[r].key, key))
            return r;
    return -1;
}

int EditableTable::appendRow()
{
    Row row = blankRow();
    row.isNew = true;
    rows_.push_back(row);
    emit rowsReset();
    return int(rows_.size()) - 1;
}

void EditableTable::discard(int row)
{
    if (row < 0 || row >= rows_.size())
        return;
    // A new row is removed before refresh, so refresh does not keep it. A saved row gets its
    // stored values back from the re-read.
    if (rows_[row].isNew)
        rows_.remove(row);
    else
        rows_[row].changed.fill(false);
    refresh();
}

QString EditableTable::setText(int row, int column, const QString &text)
{
    if (row < 0 || row >= rows_.size() || column < 0 || column >= fields_.size())
        return {};
    QVariant value;
    const QString refusal = parseEditText(fields_[column], text, &value);
    if (!refusal.isEmpty())
        return refusal;
    Row &r = rows_[row];
    // Clearing is refused only for a saved row's cell that holds a value. A new row's cell may be
    // emptied again, and post then waits for it.
    if (value.isNull() && !r.isNew && !r.values[column].isNull())
        return QString("Столбец «%1» нельзя оставить пустым.").arg(fields_[column].title);
    // Only a value that differs marks the cell changed and signals; typing the shown value again
    // changes nothing.
    if (!sameValue(r.values[column], value)) {
        r.values[column] = value;
        r.changed[column] = true;
        emit rowChanged(row);
    }
    return {};
}

int EditableTable::firstEmptyColumn(int row) const
{
    if (row < 0 || row >= rows_.size())
        return -1;
    for (int c = 0; c < fields_.size(); ++c)
        if (rows_[row].values[c].isNull())
            return c;
    return -1;
}

QString EditableTable::missingValues(int row) const
{
    if (!isNew(row) || !isModified(row))
        return {};
    QStringList empty;
    for (int c = 0; c < fields_.size(); ++c)
        if (rows_[row].values[c].isNull())
            empty << "«" + fields_[c].title + "»";
    if (empty.isEmpty())
        return {};
    return QString("Новая строка не записана: заполните %1 %2.")
        .arg(empty.size() == 1 ? "столбец" : "столбцы", empty.join(", "));
}

void EditableTable::post(int row)
{
    // An unchanged row, or a new row with empty cells, returns without writing and without an
    // error.
    if (!isModified(row) || !missingValues(row).isEmpty())
        return;
    Row &r = rows_[row];
    if (r.isNew) {
        QStringList columns{masterField_}, values{":" + masterField_};
        for (const EditField &f : fields_) {
            columns << f.field;
            values << ":" + f.field;
        }
        Dataset insert(connection_, QString("insert into %1 (%2) values (%3) returning %4")
                                        .arg(table_, columns.join(", "), values.join(", "), key_));
        insert.setParam(masterField_, master_);
        for (int c = 0; c < fields_.size(); ++c)
            insert.setParam(fields_[c].field, r.values[c]);
        // When the insert fails, open throws before isNew is cleared, so the row stays new and
        // keeps its values.
        insert.open();
        r.key = insert.value(key_);
        r.isNew = false;
    } else {
        // isModified ensures at least one changed cell, so both lists are non-empty. With qty
        // changed from 5 to 7, the text is "set qty=:qty where key=:row_key and qty is not
        // distinct from :was_qty", bound to 7 and 5. "is not distinct from" also matches when both
        // sides are NULL. Columns left unchanged are neither written nor checked.
        QStringList assignments, unchanged;
        Params params;
        for (int c = 0; c < fields_.size(); ++c)
            if (r.changed[c]) {
                const QString &f = fields_[c].field;
                assignments << f + "=:" + f;
                unchanged << f + " is not distinct from :was_" + f;
                params.set(f, r.values[c]);
                params.set("was_" + f, r.stored.value(c));
            }
        params.set("row_key", r.key);
        const QString sql = QString("update %1 set %2 where %3=:row_key and %4")
                                .arg(table_, assignments.join(", "), key_, unchanged.join(" and "));
        // Zero rows updated means either the row is gone or a changed cell no longer holds its
        // stored value; the count tells which.
        if (execute(connection_, sql, params) == 0) {
            Dataset still(connection_, QString("select count(*) as n from %1 where %2=:row_key").arg(table_, key_));
            still.setParam("row_key", r.key);
            still.open();
            if (still.toInt("n") == 0)
                throw DbError("Строки больше нет в базе: её удалили на другом рабочем месте.", sql);
            // Another workstation wrote these cells meanwhile: its values are shown, this edit is dropped.
            r.changed.fill(false);
            refresh();
            throw Refusal("Эту строку изменили на другом рабочем месте: её значения прочитаны заново, изменение "
                          "не сохранено.");
        }
    }
    // The written values become what the next update expects to find.
    r.stored = r.values;
    r.changed.fill(false);
    emit rowChanged(row);
}

} // namespace platform

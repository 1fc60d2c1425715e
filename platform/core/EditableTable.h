// Rows of one table edited in place: read for one master value, written back row by row with bound values.
// Every cell of a row holds a value: a saved cell cannot be emptied, and a new row is written once all its
// cells are filled.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

namespace platform {

class Connection;

// A column the user edits: a whole or decimal number from 0 up to a limit.
struct EditField {
    enum class Kind { Integer, Decimal };
    QString field;
    QString title; // the column's title, named in messages
    Kind kind = Kind::Integer;
    double maximum = 2147483647; // the largest value the column holds
    // Shown text of a stored value; empty uses the standard display.
    std::function<QString(const QVariant &)> format;
};

// Turns typed text into a value for the field: an empty text clears it (NULL), a whole number arrives as
// qlonglong, a decimal as exact text with a point ("12.5"); a comma or a point separates the decimals.
// Returns the message that refuses the text, or an empty text.
QString parseEditText(const EditField &field, const QString &text, QVariant *value);

// The text of a decimal with at least minDecimals and at most maxDecimals decimals, rounded half up on its
// exact digits, with the workstation's decimal separator ("#0.00#" is 2 and 3).
QString decimalText(const QVariant &value, int minDecimals, int maxDecimals);

class EditableTable : public QObject {
    Q_OBJECT
public:
    // The table's rows whose masterField equals the master value, ordered by orderBy; key is generated
    // by the database. Names come from the program, never from the user.
    EditableTable(Connection &connection, QString table, QString key, QString masterField, QList<EditField> fields,
                  QString orderBy, QObject *parent = nullptr);

    // The rows to edit from now on; new rows get this value too. Re-reads the rows.
    void setMaster(const QVariant &value);
    const QVariant &master() const { return master_; }
    // Re-reads the saved rows; a new row still being entered stays at the end.
    void refresh();

    const QList<EditField> &fields() const { return fields_; }
    int rowCount() const { return int(rows_.size()); }
    QVariant value(int row, int column) const;
    QVariant key(int row) const { return rows_.value(row).key; }
    bool isNew(int row) const { return rows_.value(row).isNew; }
    bool isModified(int row) const;
    // The row holding a key, or -1.
    int rowOfKey(const QVariant &key) const;

    // Starts a blank new row at the end and returns its number.
    int appendRow();
    // Forgets a row's unsaved changes; an unsaved new row goes away.
    void discard(int row);
    // Takes typed text into a cell; returns the message that refuses it (the cell keeps its value), or empty.
    // An empty text is refused in a saved row: the stored value stays.
    QString setText(int row, int column, const QString &text);
    // The message naming the empty cells of a changed new row, which keep it from being written; empty when
    // the row can be written.
    QString missingValues(int row) const;
    // The first empty cell of a row, or -1.
    int firstEmptyColumn(int row) const;
    // Writes a changed row: INSERT with the master value for a new row, UPDATE of the changed columns for a
    // saved one. A new row with empty cells is not written yet (see missingValues). Throws DbError; the row
    // then keeps its changes. A changed column that another workstation wrote meanwhile is not overwritten:
    // the rows are read again and a Refusal says so.
    void post(int row);

signals:
    void rowsReset();
    void rowChanged(int row);

private:
    struct Row {
        QVariant key;
        QVector<QVariant> values;
        QVector<QVariant> stored; // as last read or written: what an update expects to find
        QVector<bool> changed;
        bool isNew = false;
    };
    Row blankRow() const;

    Connection &connection_;
    QString table_;
    QString key_;
    QString masterField_;
    QList<EditField> fields_;
    QString orderBy_;
    QVariant master_;
    QVector<Row> rows_;
};

} // namespace platform

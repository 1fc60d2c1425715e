// Legacy import: moves the reference books, the hours timesheet and the journal of the former database
// into the accounts_dep schema, all in one transaction. Needs no window.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <stdexcept>

namespace platform {
class Connection;
}

namespace LegacyImport {

// The ODBC data sources the workstation declares: the former database and the database to fill.
inline constexpr const char *SourceDataSource = "Tabel";
inline constexpr const char *TargetDataSource = "Tabel_PgSQL";

// How far the copy of one former table has got.
struct Progress {
    QString table; // the former table's name, as "H_TABEL"
    int done = 0;
    int total = 0;
    // "H_TABEL: 5 из 120 записей"
    QString text() const;
};

// Told once before a table's first row and after every row; returning false stops the import, which
// then leaves the target database as it was.
using ProgressHandler = std::function<bool(const Progress &)>;

// What a finished import did.
struct Summary {
    QStringList tables; // the rows carried over of every former table: "OPER: перенесено 2 из 3 записей"
    QStringList notes;  // what was set aside on purpose, and why
    // The tables, then the notes after a blank line.
    QString text() const;
};

// Why the import stopped; the target database is then exactly as it was before.
class ImportError : public std::runtime_error {
public:
    explicit ImportError(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// Runs the import. The former journal is read from the main connection (the bare table name smena).
// Throws ImportError; refuses while another import runs, here or on another workstation.
Summary run(platform::Connection &main, const ProgressHandler &progress = {});

// The import from the command line: progress lines and the notes to out, the reason of a failure to err.
// Returns the exit code: 0 done, 1 failed.
int runInConsole(platform::Connection &main, QTextStream &out, QTextStream &err);

} // namespace LegacyImport

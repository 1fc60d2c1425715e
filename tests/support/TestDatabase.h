// A fresh database of the test run's private cluster for each test, copied from a template.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>

class TDataModule6;

namespace testing {

// The socket folder of the test cluster (TABEL_TEST_SOCKET); several separated by commas: a primary and its
// standby.
QString socketDir();

// Creates a new database from the template ("kovra_erp": schema and fixed rows only; "tabel_demo": with
// the demo data) and drops it again when destroyed.
class TestDatabase {
public:
    explicit TestDatabase(const QString &templateName = "kovra_erp");
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const QString &name() const { return name_; }
    // The command line that starts the program on this database.
    QStringList programArgs() const { return {"tabel", name_, socketDir()}; }

    // The program's connection string for this database, logged in with a role's code ("reporting",
    // "foreman", "warehouse", "full").
    QString connectionString(const QString &role = "full") const;

    // A data module of its own connected to this database, as a workstation's would be after its login.
    std::unique_ptr<TDataModule6> connectedDataModule(const QString &role = "full") const;

    // Opens the test's own connections anew, at the primary of the socket folders: after a failover.
    void reconnect() const;

    // Runs SQL on a connection of the test's own (the tests' superuser, not the program's login); throws on
    // failure.
    void exec(const QString &sql) const;
    // First column of the first row, or an invalid QVariant when there is none.
    QVariant scalar(const QString &sql) const;
    // A day cell of a timesheet row, or an invalid QVariant when the row is missing.
    QVariant dayCell(int worker, const QString &keyColumn, int key, const QDate &date) const;
    int count(const QString &sql) const { return scalar(sql).toInt(); }

    // Makes every write to a table fail with the given text, as a table locked elsewhere would.
    void refuseWrites(const QString &table, const QString &message) const;
    void allowWrites(const QString &table) const;

    // Inserts a worker and returns its id.
    int addWorker(const QString &fio) const;
    // Inserts a product, a kind, an operation with one norm row; returns the operation id (product in *product).
    int addOperation(const QString &marka, const QString &kind, double price, int *product = nullptr) const;
    // Inserts a journal entry and returns its id.
    int addEntry(int worker, int operation, int smena, const QDate &date, int hours, int kolvo = 10, int brak = 0,
                 double cena = 1.5, const QString &ok = "no") const;
    // Inserts a maintenance entry (work kind 7777 or 7778, shift 1) and returns its id.
    int addMaintenance(int worker, int kind, qint64 group, const QDate &date, int hours, double price) const;

private:
    QString name_;
    QString connection_;
};

} // namespace testing

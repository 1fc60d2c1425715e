/*
 * Gives each test its own PostgreSQL database copied from a template and drops it when the object
 * goes. Two named Qt SQL connections, as the tests' superuser over the socket directory, do the
 * work: test_admin on the postgres database creates and drops copies, and test_<name> on the copy
 * runs the helpers' SQL. The add helpers insert rows the program reads and return their new ids;
 * refuseWrites and allowWrites swap one trigger function's body. connectionString and
 * connectedDataModule give the program's own connection to the copy under a role's login.
 */
#include "TestDatabase.h"

#include "AccessCodes.h"
#include "AccessRoles.h"
#include "Startup.h"
#include "Unit6.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <stdexcept>

namespace testing {

namespace {

QSqlDatabase connect(const QString &connectionName, const QString &database)
{
    // A connection of that name is reused with its settings overwritten; passing false keeps
    // database() from opening it before they are set.
    QSqlDatabase db = QSqlDatabase::contains(connectionName) ? QSqlDatabase::database(connectionName, false)
                                                             : QSqlDatabase::addDatabase("QPSQL", connectionName);
    db.setHostName(socketDir());
    db.setPort(5432);
    // The tests' own superuser: it makes the tests' databases and plays the ERP and the administrator.
    db.setUserName("tabel_test");
    db.setPassword(qEnvironmentVariable("TABEL_TEST_ADMIN_PASSWORD"));
    db.setDatabaseName(database);
    // Of a primary and its standbys, the primary, as a workstation connects.
    db.setConnectOptions("target_session_attrs=read-write");
    // An already open connection is returned as it is, so new settings apply only after a close,
    // as reconnect does.
    if (!db.isOpen() && !db.open())
        throw std::runtime_error(("cannot connect to " + database + ": " + db.lastError().text()).toStdString());
    return db;
}

void run(QSqlQuery &q, const QString &sql)
{
    // The error text carries the statement, so a failing test shows which SQL broke.
    if (!q.exec(sql))
        throw std::runtime_error((sql + ": " + q.lastError().text()).toStdString());
}

} // namespace

QString socketDir()
{
    const QString dir = qEnvironmentVariable("TABEL_TEST_SOCKET");
    if (dir.isEmpty())
        throw std::runtime_error("TABEL_TEST_SOCKET is not set: run the tests through ctest");
    return dir;
}

TestDatabase::TestDatabase(const QString &templateName)
{
    // Id128 gives 32 hex digits without braces or dashes; sixteen keep the name short, and the t_
    // prefix makes it start with a letter, as an unquoted identifier must.
    name_ = "t_" + QUuid::createUuid().toString(QUuid::Id128).left(16);
    QSqlDatabase admin = connect("test_admin", "postgres");
    QSqlQuery q(admin);
    // PostgreSQL copies a template only while no other session is connected to it.
    run(q, QString("create database %1 template %2").arg(name_, templateName));
    connection_ = "test_" + name_;
    connect(connection_, name_);
}

void TestDatabase::reconnect() const
{
    // Both are closed first because connect leaves an open connection untouched.
    for (const QString &connection : {QString("test_admin"), connection_})
        QSqlDatabase::database(connection, false).close();
    connect("test_admin", "postgres");
    connect(connection_, name_);
}

TestDatabase::~TestDatabase()
{
    {
        // The handle lives in its own block so no copy of the connection remains when
        // removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
    QSqlQuery q(QSqlDatabase::database("test_admin", false));
    // with (force) ends sessions still connected to the copy, so they do not block the drop.
    q.exec(QString("drop database if exists %1 with (force)").arg(name_));
}

QString TestDatabase::connectionString(const QString &role) const
{
    // The start-up's connection string with the role's login in place of the build check's.
    QString text = ::connectionString({"tabel", name_, socketDir()});
    // Only a ";UID=…;PWD=…;" run holding exactly the build check's login is replaced; otherwise
    // the text stays as the start-up built it.
    text.replace(QString(";UID=%1;PWD=%2;").arg(BuildCheckLogin, BuildCheckPassword),
                 QString(";UID=%1;PWD=%2;").arg(accessLogin(role), accessCode(role)));
    return text;
}

std::unique_ptr<TDataModule6> TestDatabase::connectedDataModule(const QString &role) const
{
    auto dm = std::make_unique<TDataModule6>();
    dm->ADO_DB.setConnectionString(connectionString(role));
    dm->ADO_DB.open();
    return dm;
}

void TestDatabase::exec(const QString &sql) const
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    run(q, sql);
}

QVariant TestDatabase::scalar(const QString &sql) const
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // HighPrecision keeps numeric values as strings, so exact decimals are not rounded through
    // double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    run(q, sql);
    // Only the first column of the first row; an empty result gives an invalid QVariant.
    return q.next() ? q.value(0) : QVariant();
}

QVariant TestDatabase::dayCell(int worker, const QString &keyColumn, int key, const QDate &date) const
{
    // Day cells are the columns d1 to d31; for 5 March 2024 the query reads d5 with month=3 and
    // year=2024.
    return scalar(QString("select d%1 from accounts_dep.h_tabel where w_id=%2 and %3=%4 and month=%5 and year=%6")
                      .arg(date.day())
                      .arg(worker)
                      .arg(keyColumn)
                      .arg(key)
                      .arg(date.month())
                      .arg(date.year()));
}

namespace {

// The trigger function of one table; sys owns no ERP table, so a trigger is never dropped, only made to
// let writes through again.
QString refusalFunction(const QString &table)
{
    // For accounts_dep.smena this gives public."refuse_writes accounts_dep.smena"; the quotes keep
    // the space and dot inside one identifier.
    return "public.\"refuse_writes " + table + "\"";
}

} // namespace

void TestDatabase::refuseWrites(const QString &table, const QString &message) const
{
    // The message is placed inside single quotes in the function body, so it must hold none of its
    // own.
    exec(QString("create or replace function %1() returns trigger language plpgsql as "
                 "$$ begin raise exception '%2'; end $$")
             .arg(refusalFunction(table), message));
    // Fires for each row before the write, so a statement touching no rows raises nothing.
    exec(QString("create or replace trigger refuse_writes before insert or update or delete on %1 for each row "
                 "execute function %2()")
             .arg(table, refusalFunction(table)));
}

void TestDatabase::allowWrites(const QString &table) const
{
    // Only the body changes; the trigger stays and now returns the row it got, old for a delete
    // and new otherwise, which lets the write go ahead.
    exec(QString("create or replace function %1() returns trigger language plpgsql as "
                 "$$ begin return case when tg_op = 'DELETE' then old else new end; end $$")
             .arg(refusalFunction(table)));
}

int TestDatabase::addWorker(const QString &fio) const
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare("insert into accounts_dep.person(fio, s_staffpos_hl) values (?, '') returning id");
    q.addBindValue(fio);
    // A failed insert, or one that returns no row, throws with the driver's error text.
    if (!q.exec() || !q.next())
        throw std::runtime_error(q.lastError().text().toStdString());
    return q.value(0).toInt();
}

// Inserts a product, an operation kind, the operation linking the two, and its norm carrying the
// price, in that order because each needs the id before it.
int TestDatabase::addOperation(const QString &marka, const QString &kind, double price, int *product) const
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare("insert into cmn_gds_and_srv.gds_and_srv(s_caption, s_description, id_msm_bs, massa) "
              "values (?, '', 6, 1) returning id");
    q.addBindValue(marka);
    if (!q.exec() || !q.next())
        throw std::runtime_error(q.lastError().text().toStdString());
    const int productId = q.value(0).toInt();
    q.prepare("insert into accounts_dep.vid_oper(vid) values (?) returning id");
    q.addBindValue(kind);
    if (!q.exec() || !q.next())
        throw std::runtime_error(q.lastError().text().toStdString());
    const int kindId = q.value(0).toInt();
    const int operation =
        scalar(QString("insert into accounts_dep.oper(vid, naimen, i_id, cena_new) values (%1, 0, %2, 0) returning id")
                   .arg(kindId)
                   .arg(productId))
            .toInt();
    exec(QString("insert into accounts_dep.norm(o_id, norma, price, prize) values (%1, 100, %2, 0)")
             .arg(operation)
             .arg(price, 0, 'g', 15));
    // The product id is passed out only when the caller asks for it.
    if (product)
        *product = productId;
    return operation;
}

int TestDatabase::addEntry(int worker, int operation, int smena, const QDate &date, int hours, int kolvo, int brak,
                           double cena, const QString &ok) const
{
    // i_id comes from the operation's row, so an unknown operation inserts nothing and the invalid
    // result turns into 0.
    return scalar(QString("insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, "
                          "time, vvod, ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) "
                          "select %1, i_id, id, %2, %3, %4, '%5', %6, 0, %7, now(), %8, 0, 0, 0, 0, 0, 0 "
                          "from accounts_dep.oper where id=%9 returning id")
                      .arg(worker)
                      .arg(cena, 0, 'g', 15)
                      .arg(kolvo)
                      .arg(brak)
                      .arg(date.toString(Qt::ISODate))
                      .arg(smena)
                      .arg(hours)
                      .arg(ok.isNull() ? "NULL" : "'" + ok + "'")
                      .arg(operation))
        .toInt();
}

int TestDatabase::addMaintenance(int worker, int kind, qint64 group, const QDate &date, int hours, double price) const
{
    // Month and year are stored beside the date, taken from it; the shift is always 1 and the
    // hours go into cnt.
    return scalar(QString("insert into accounts_dep.fatigue(id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, "
                          "price) values (%1, %2, %3, '%4', %5, %6, 1, %7, %8) returning id")
                      .arg(group)
                      .arg(kind)
                      .arg(worker)
                      .arg(date.toString(Qt::ISODate))
                      .arg(date.month())
                      .arg(date.year())
                      .arg(hours)
                      .arg(price, 0, 'g', 15))
        .toInt();
}

} // namespace testing

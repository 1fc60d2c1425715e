#include "LegacyImport.h"

#include "Connection.h"
#include "Dataset.h"
#include "DbError.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QList>
#include <cmath>
#include <limits>

namespace LegacyImport {

namespace {

using platform::Connection;
using platform::Dataset;
using platform::DbError;
using platform::Params;

// The former database's password is built into the program; the target is reached as sys, with the
// password its data source declares.
const char *const SourcePassword = "tovmadzel";

// Keeps two imports apart across workstations for the length of the import's transaction. The day sync's
// advisory locks take two numbers, so a one-number lock never meets them.
const char *const TryImportLock = "select pg_try_advisory_xact_lock(7461626500) as got";

// Nothing a workstation writes may slip in between the emptying and the refilling: every table the import
// rewrites is locked against writers until the import commits or rolls back. The import touches every
// timesheet cell, so this table lock stands in for the day sync's cell locks: a writer holding cell locks
// waits at its first write until the import ends. Readers go on reading what was there before. Journal and
// timesheet first, as workstations write them in that order.
const char *const LockTargets =
    "lock table accounts_dep.smena, accounts_dep.h_tabel, accounts_dep.person, accounts_dep.oper, "
    "accounts_dep.norm, accounts_dep.vid_oper, cmn_gds_and_srv.gds_and_srv in share row exclusive mode";

// Work kinds from this id on belong to the program itself (maintenance works, works at the average piece
// rate); queries tell maintenance operations by kind and product ids of 7777 and above.
const int FirstProgramKind = 7777;

// A value of the former database that the target column cannot take.
class BadValue : public std::runtime_error {
public:
    explicit BadValue(const QString &text) : std::runtime_error(text.toStdString()) {}
};

QVariant sourceValue(const Dataset &row, const QString &field)
{
    if (!row.hasField(field))
        throw BadValue(QString("в прежней таблице нет поля %1").arg(field));
    return row.value(field);
}

bool isEmpty(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// A whole number, or NULL for an empty cell.
QVariant wholeOrNull(const Dataset &row, const QString &field)
{
    const QVariant v = sourceValue(row, field);
    if (isEmpty(v))
        return QVariant(QMetaType::fromType<int>());
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok || d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        throw BadValue(QString("значение «%1» поля %2 не целое число").arg(v.toString(), field));
    return int(d);
}

// A whole number where an empty cell counts as 0 (no rejects, no colour, no quantity).
int whole(const Dataset &row, const QString &field)
{
    return wholeOrNull(row, field).toInt();
}

// A decimal where an empty cell counts as 0.
double number(const Dataset &row, const QString &field)
{
    const QVariant v = sourceValue(row, field);
    if (isEmpty(v))
        return 0;
    bool ok = false;
    const double d = v.toString().trimmed().replace(',', '.').toDouble(&ok);
    if (!ok)
        throw BadValue(QString("значение «%1» поля %2 не число").arg(v.toString(), field));
    return d;
}

// Text without the padding of fixed-width columns; an empty cell stays NULL.
QVariant text(const Dataset &row, const QString &field)
{
    const QVariant v = sourceValue(row, field);
    return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v.toString().trimmed());
}

// A date and time as the former column holds it, or as text in one of the usual forms.
QVariant dateTime(const Dataset &row, const QString &field)
{
    const QVariant v = sourceValue(row, field);
    if (isEmpty(v))
        return QVariant(QMetaType::fromType<QDateTime>());
    QDateTime t = v.toDateTime();
    const QString s = v.toString().trimmed();
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy"}) {
        if (t.isValid())
            break;
        t = QDateTime::fromString(s, format);
    }
    if (!t.isValid())
        throw BadValue(QString("значение «%1» поля %2 не дата").arg(s, field));
    return t;
}

QVariant date(const Dataset &row, const QString &field)
{
    const QVariant t = dateTime(row, field);
    return t.isNull() ? QVariant(QMetaType::fromType<QDate>()) : QVariant(t.toDateTime().date());
}

// The server's message without what the ODBC driver adds to every failed statement.
QString reason(const DbError &e)
{
    QString text = e.serverText();
    text.remove("\nError while executing the query");
    return text.trimmed().remove(QRegularExpression(";$"));
}

QString dayColumns(const QString &prefix)
{
    QStringList days;
    for (int d = 1; d <= 31; ++d)
        days << prefix + "d" + QString::number(d);
    return days.join(", ");
}

class Importer {
public:
    Importer(Connection &main, Connection &source, Connection &target, const ProgressHandler &progress)
        : main_(main), source_(source), target_(target), progress_(progress)
    {
    }

    Summary run();

private:
    // One former table: where it is read, how its target is emptied and how one row is written.
    struct Step {
        const char *table;
        Connection *from;
        QStringList emptying;
        void (Importer::*copyRow)(const Dataset &row);
    };

    void copy(const Step &step);
    void report(const QString &table, int done, int total);
    void exec(const QString &sql, const Params &params = {}) { platform::execute(target_, sql, params); }

    void copyTimesheetRow(const Dataset &row);
    void copyProduct(const Dataset &row);
    void copyOperation(const Dataset &row);
    void copyKind(const Dataset &row);
    void copyWorker(const Dataset &row);
    void copyEntry(const Dataset &row);

    void readNomenclatureGroups();
    void advanceGenerator(const QString &table, const QString &rowsBelowReserved = {});
    void restoreProgramKinds(Dataset &kinds, Dataset &operations);

    Connection &main_;
    Connection &source_;
    Connection &target_;
    const ProgressHandler &progress_;
    Summary summary_;
    // Nomenclature groups of the ERP classifier by their caption in lower case.
    QHash<QString, qint64> groups_;
    QStringList ungrouped_;
};

Summary Importer::run()
{
    platform::Transaction transaction(target_);
    Dataset got(target_, TryImportLock);
    got.open();
    if (!got.value("got").toBool())
        throw ImportError("Импорт уже выполняется на другом рабочем месте. Дождитесь его окончания.");
    exec(LockTargets);
    // The former timesheet comes as it was, not summed anew from the former journal at commit.
    exec("select set_config('tabel.keep_timesheet', 'on', true)");

    // The program's own work kinds and their operations are emptied with the reference books; kept here
    // and put back when the former data does not bring them, or maintenance works could not be entered.
    Dataset programKinds(target_, "select id, vid from accounts_dep.vid_oper where id >= 7777 order by id");
    Dataset programOperations(target_,
                              "select o.id, o.vid, o.naimen, o.i_id, n.norma, n.price, n.prize "
                              "from accounts_dep.oper o left join accounts_dep.norm n on n.o_id = o.id "
                              "where o.vid >= 7777 and o.i_id >= 7777 order by o.id, n.id");
    programKinds.open();
    programOperations.open();
    readNomenclatureGroups();

    // The former tables in their order. Every target is emptied first, so an empty former table leaves
    // an empty target and a second import gives the same content as the first.
    const QList<Step> steps{
        // Timesheet rows of the maintenance works stay: they follow the maintenance works, which the
        // import leaves alone. Nothing refers to a timesheet row's id, so the former rows take new ones
        // rather than collide with the rows that stay.
        {"H_TABEL", &source_, {"delete from accounts_dep.h_tabel where id>0 and coalesce(i_type, 0) = 0"},
         &Importer::copyTimesheetRow},
        // Products are the goods rows the products list shows; the goods table belongs to the ERP, so
        // only those rows go.
        {"IZDEL", &source_,
         {"delete from cmn_gds_and_srv.gds_and_srv where id in (select id from accounts_dep.izdel where id>0)"},
         &Importer::copyProduct},
        {"OPER", &source_, {"delete from accounts_dep.norm where id>0", "delete from accounts_dep.oper where id>0"},
         &Importer::copyOperation},
        {"VID_OPER", &source_, {"delete from accounts_dep.vid_oper where id>0"}, &Importer::copyKind},
        {"WORKERS", &source_, {"delete from accounts_dep.person where id>0"}, &Importer::copyWorker},
        {"smena", &main_, {"delete from accounts_dep.smena where id>0"}, &Importer::copyEntry},
    };
    for (const Step &step : steps) {
        copy(step);
        // The former nomenclature list has no table of its own any more: nomenclature groups are the
        // ERP classifier's, which the program only reads. Products find their group by its caption.
        if (QString(step.table) == "IZDEL")
            summary_.notes << "NOMENKL: не переносится — группы номенклатуры берутся из классификатора ERP";
    }

    // Rows added after the import must not take an imported id.
    advanceGenerator("accounts_dep.person");
    advanceGenerator("accounts_dep.oper");
    advanceGenerator("accounts_dep.smena");
    advanceGenerator("accounts_dep.vid_oper", "id < 7777");
    advanceGenerator("cmn_gds_and_srv.gds_and_srv");
    restoreProgramKinds(programKinds, programOperations);

    if (!ungrouped_.isEmpty()) {
        summary_.notes << QString("Изделий без группы номенклатуры (в классификаторе ERP нет группы с таким "
                                  "названием): %1 — %2")
                              .arg(ungrouped_.size())
                              .arg(ungrouped_.mid(0, 10).join(", ") + (ungrouped_.size() > 10 ? ", …" : ""));
    }
    transaction.commit();
    return summary_;
}

void Importer::report(const QString &table, int done, int total)
{
    if (progress_ && !progress_({table, done, total}))
        throw ImportError("Импорт прерван. База данных не изменена.");
}

void Importer::copy(const Step &step)
{
    const QString table = step.table;
    Dataset rows(*step.from, "select * from " + table + " order by id");
    try {
        rows.open();
    } catch (const DbError &e) {
        throw ImportError(
            QString("Таблица %1 прежней базы не читается:\n%2\n\nБаза данных не изменена.").arg(table, reason(e)));
    }
    const int total = rows.recordCount();
    for (const QString &sql : step.emptying) {
        try {
            exec(sql);
        } catch (const DbError &e) {
            throw ImportError(QString("Не удалось очистить данные перед переносом таблицы %1:\n%2\n\n"
                                      "База данных не изменена.")
                                  .arg(table, reason(e)));
        }
    }
    report(table, 0, total);
    int n = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        ++n;
        try {
            (this->*step.copyRow)(rows);
        } catch (const std::exception &e) {
            const auto *dbError = dynamic_cast<const DbError *>(&e);
            const QString why = dbError ? reason(*dbError) : QString(e.what());
            throw ImportError(QString("Импорт остановлен на таблице %1, запись %2 из %3 (id %4):\n%5\n\n"
                                      "База данных не изменена.")
                                  .arg(table)
                                  .arg(n)
                                  .arg(total)
                                  .arg(rows.text("id"), why));
        }
        report(table, n, total);
    }
    summary_.tables << Progress{table, n, total}.text();
}

// Former timesheet rows are rows of the shifts (work kind 0). An empty day stays empty: it is a day
// without hours recorded, which the timesheets show blank, not a day of 0 hours.
void Importer::copyTimesheetRow(const Dataset &row)
{
    static const QString sql = "insert into accounts_dep.h_tabel(w_id, month, year, smena, " + dayColumns("") +
                               ", i_type) values (:w_id, :month, :year, :smena, " + dayColumns(":") + ", 0)";
    Params p;
    for (const char *field : {"w_id", "month", "year", "smena"})
        p.set(field, whole(row, field));
    for (int d = 1; d <= 31; ++d) {
        const QString day = "d" + QString::number(d);
        p.set(day, wholeOrNull(row, day));
    }
    exec(sql, p);
}

void Importer::readNomenclatureGroups()
{
    Dataset groups(target_, "select id, s_caption from cmn_classifier.item where id_level = 2 order by id desc");
    groups.open();
    // Descending ids: of two groups with one caption, the older one wins.
    for (groups.first(); !groups.eof(); groups.next())
        groups_.insert(groups.text("s_caption").trimmed().toLower(), groups.value("id").toLongLong());
}

// A product is a goods row as the product editor writes it, keeping its former id, which the former
// operations and journal refer to. Its former nomenclature name becomes the classifier group of that
// caption; the ERP's goods key generator is moved past the imported ids afterwards.
void Importer::copyProduct(const Dataset &row)
{
    Params p;
    p.set("id", whole(row, "id"));
    p.set("marka", text(row, "marka"));
    p.set("massa", number(row, "massa"));
    const QString nom = text(row, "nom").toString();
    const auto group = groups_.constFind(nom.toLower());
    if (group != groups_.cend())
        p.set("item", *group);
    else {
        p.set("item", QVariant(QMetaType::fromType<qint64>()));
        if (!nom.isEmpty() && !ungrouped_.contains(nom))
            ungrouped_ << nom;
    }
    exec("insert into cmn_gds_and_srv.gds_and_srv(id, s_caption, s_description, id_msm_bs, massa, id_class_item) "
         "values (:id, :marka, '', 6, :massa, :item)",
         p);
}

// The former operation's price becomes its one norm row, as the operation editor creates it (norm 0,
// no bonus), so the operations list and the entry editor's price rule take the former price.
void Importer::copyOperation(const Dataset &row)
{
    Params op;
    op.set("id", whole(row, "id"));
    op.set("vid", whole(row, "vid"));
    op.set("naimen", whole(row, "naimen"));
    op.set("i_id", whole(row, "i_id"));
    exec("insert into accounts_dep.oper(id, vid, naimen, i_id, cena_new) values (:id, :vid, :naimen, :i_id, 0)", op);
    Params norm;
    norm.set("o_id", op.get("id"));
    norm.set("price", number(row, "cena"));
    exec("insert into accounts_dep.norm(o_id, norma, price, prize) values (:o_id, 0, :price, 0)", norm);
}

void Importer::copyKind(const Dataset &row)
{
    Params p;
    p.set("id", whole(row, "id"));
    p.set("vid", text(row, "vid"));
    exec("insert into accounts_dep.vid_oper(id, vid) values (:id, :vid)", p);
}

// A worker keeps the former id, which the timesheet and the journal refer to; the database gives it its
// ERP person. The former address has no place among a worker's data any more and is not carried over.
void Importer::copyWorker(const Dataset &row)
{
    Params p;
    p.set("id", whole(row, "id"));
    p.set("fio", text(row, "fio"));
    exec("insert into accounts_dep.person(id, fio, s_staffpos_hl) values (:id, :fio, '')", p);
}

// A journal entry as the entry editor writes it: no bonus, no ERP document. An empty acceptance mark stays
// empty, so the entry stays out of the journal's lists as it was before.
void Importer::copyEntry(const Dataset &row)
{
    Params p;
    p.set("id", whole(row, "id"));
    for (const char *field : {"w_id", "i_id", "o_id", "kol_vo", "brak", "smena", "color", "time"})
        p.set(field, whole(row, field));
    p.set("cena", number(row, "cena"));
    p.set("data", date(row, "data"));
    p.set("vvod", dateTime(row, "vvod"));
    p.set("ok", text(row, "ok"));
    exec("insert into accounts_dep.smena(id, w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, vvod, "
         "ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) values (:id, :w_id, :i_id, :o_id, "
         ":cena, :kol_vo, :brak, :data, :smena, :color, :time, :vvod, :ok, 0, 0, 0, 0, 0, 0)",
         p);
}

// Moves the id generator of a table past its highest id (among the rows the condition admits), never back.
void Importer::advanceGenerator(const QString &table, const QString &rowsBelowReserved)
{
    Params p;
    p.set("table", table);
    Dataset generator(target_, "select pg_get_serial_sequence(:table, 'id') as name");
    generator.params() = p;
    generator.open();
    const QString name = generator.text("name");
    if (name.isEmpty())
        return; // keys made another way than by a generator of the column
    Dataset state(target_, "select case when is_called then last_value else last_value - 1 end as used from " + name);
    state.open();
    Dataset top(target_, "select max(id) as top from " + table +
                             (rowsBelowReserved.isEmpty() ? QString() : " where " + rowsBelowReserved));
    top.open();
    const qint64 highest = top.value("top").toLongLong();
    if (highest <= state.value("used").toLongLong())
        return;
    Params set;
    set.set("top", highest);
    set.set("name", name);
    platform::execute(target_, "select setval(cast(:name as regclass), :top)", set);
}

void Importer::restoreProgramKinds(Dataset &kinds, Dataset &operations)
{
    for (kinds.first(); !kinds.eof(); kinds.next()) {
        Params p;
        p.set("id", kinds.toInt("id"));
        p.set("vid", kinds.value("vid"));
        p.set("same", kinds.toInt("id"));
        exec("insert into accounts_dep.vid_oper(id, vid) select :id, :vid "
             "where not exists (select 1 from accounts_dep.vid_oper where id = :same)",
             p);
    }
    int operation = -1;
    QVariant restored;
    for (operations.first(); !operations.eof(); operations.next()) {
        if (operations.toInt("id") != operation) {
            operation = operations.toInt("id");
            restored.clear();
            Params kind;
            kind.set("vid", operations.toInt("vid"));
            Dataset present(target_, "select count(*) as cnt from accounts_dep.oper where vid = :vid and i_id >= 7777");
            present.params() = kind;
            present.open();
            if (present.toInt("cnt") > 0)
                continue;
            Params op;
            op.set("vid", operations.toInt("vid"));
            op.set("naimen", operations.value("naimen"));
            op.set("i_id", operations.toInt("i_id"));
            Dataset inserted(target_, "insert into accounts_dep.oper(vid, naimen, i_id, cena_new) "
                                      "values (:vid, :naimen, :i_id, 0) returning id");
            inserted.params() = op;
            inserted.open();
            restored = inserted.value("id");
        }
        if (restored.isNull() || operations.value("price").isNull())
            continue;
        Params norm;
        norm.set("o_id", restored);
        norm.set("norma", operations.value("norma"));
        norm.set("price", operations.value("price"));
        norm.set("prize", operations.value("prize"));
        exec("insert into accounts_dep.norm(o_id, norma, price, prize) values (:o_id, :norma, :price, :prize)", norm);
    }
}

// The import running in this program, if any.
bool running = false;

} // namespace

QString Progress::text() const
{
    return QString("%1: %2 из %3 записей").arg(table).arg(done).arg(total);
}

Summary run(platform::Connection &main, const ProgressHandler &progress)
{
    if (running)
        throw ImportError("Импорт уже выполняется.");
    running = true;
    struct Done {
        ~Done() { running = false; }
    } done;

    Connection source("MSA");
    try {
        source.openDataSource(SourceDataSource, QString(), SourcePassword);
    } catch (const DbError &e) {
        throw ImportError(QString("Нет подключения к прежней базе (источник данных ODBC «%1»):\n%2")
                              .arg(SourceDataSource, reason(e)));
    }
    Connection target("PGSQL");
    try {
        // As the user who started it: the import writes with the full-access login's rights, which the
        // data source's own login (the start-up's) does not have.
        target.openDataSource(TargetDataSource, main.params().user, main.params().password);
    } catch (const DbError &e) {
        throw ImportError(QString("Нет подключения к базе, в которую идёт импорт (источник данных ODBC «%1»):\n%2")
                              .arg(TargetDataSource, reason(e)));
    }
    try {
        return Importer(main, source, target, progress).run();
    } catch (const DbError &e) {
        throw ImportError(QString("Импорт не выполнен:\n%1\n\nБаза данных не изменена.").arg(reason(e)));
    }
}

int runInConsole(platform::Connection &main, QTextStream &out, QTextStream &err)
{
    try {
        // A line a thousand rows and one at the end of every table: enough to see it move, not a flood.
        const Summary summary = run(main, [&out](const Progress &p) {
            if (p.done == p.total || (p.done > 0 && p.done % 1000 == 0))
                out << p.text() << Qt::endl;
            return true;
        });
        for (const QString &note : summary.notes)
            out << note << Qt::endl;
        out << "Импорт завершён." << Qt::endl;
        return 0;
    } catch (const ImportError &e) {
        err << e.text() << Qt::endl;
        return 1;
    }
}

} // namespace LegacyImport

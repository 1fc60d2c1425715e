#include "LegacyImport.h"

#include "Connection.h"
#include "DaySync.h"
#include "Dataset.h"
#include "DbError.h"
#include "EntryRules.h"
#include "FormerRow.h"
#include "SourceRows.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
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

const char *const Unchanged = "\n\nБаза данных не изменена.";

// What the target columns and the program's editors accept. Every id is an integer key the database
// generates from 1; the emptying clears positive ids only.
const WholeRange Ids{1, std::numeric_limits<int>::max()};
const WholeRange Months{1, 12};
const WholeRange Shifts{1, 4}; // 4: overtime
const WholeRange Results{0, 1}; // finished product, blanks
WholeRange upTo(const EntryRules::NumberField &field)
{
    return {0, field.maximum};
}
// Prices as the norm editor takes them and a journal entry stores them: below a billion, four places.
const int PriceWholeDigits = 9;
const int PriceDecimals = 4;
// The product editor's factor ("Коробки"): below a billion, any places.
const int FactorWholeDigits = 9;
// The target text columns.
const int MarkLength = 254;
const int NameLength = 254;
const int KindLength = 128;
const int MarkOkLength = 255;

// The program's own work kinds and their operations, which stay as they are through every import.
const char *const ProgramOperations = "vid in (7777, 7778)";

// The server's message without what the ODBC driver adds to every failed statement.
QString reason(const DbError &e)
{
    QString text = e.serverText();
    text.remove("\nError while executing the query");
    text.remove("\nUnable to execute statement");
    text.remove(QRegularExpression(" ?QODBC: [^\n]*$"));
    return text.trimmed().remove(QRegularExpression(";$"));
}

QString listed(const QStringList &items)
{
    return items.mid(0, 10).join(", ") + (items.size() > 10 ? ", …" : "");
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
    Importer(Connection &main, OdbcSource &source, Connection &target, const ProgressHandler &progress)
        : main_(main), source_(source), target_(target), progress_(progress)
    {
    }

    Summary run();

private:
    enum class Outcome { Written, SetAside };

    // One former table: where it is read, how its target is emptied and how one row is written.
    struct Step {
        const char *table;
        bool fromMain; // the former journal, read through the program's own connection
        QStringList emptying;
        Outcome (Importer::*copyRow)(const FormerRow &row);
        void (Importer::*beforeRows)(const SourceRows &rows) = nullptr;
    };

    SourceRows read(const Step &step);
    void copy(const Step &step);
    void report(const QString &table, int done, int total);
    void exec(const QString &sql, const Params &params = {}) { platform::execute(target_, sql, params); }
    // The database's reason, a lost connection said first.
    QString serverReason(const DbError &e, const QString &heading = {});

    Outcome copyTimesheetRow(const FormerRow &row);
    Outcome copyProduct(const FormerRow &row);
    Outcome copyOperation(const FormerRow &row);
    Outcome copyKind(const FormerRow &row);
    Outcome copyWorker(const FormerRow &row);
    Outcome copyEntry(const FormerRow &row);

    void readNomenclatureGroups();
    void makeRoomForFormerOperations(const SourceRows &rows);
    void advanceGenerator(const QString &table, const QString &rowsBelowReserved = {});
    void commit(platform::Transaction &transaction);

    Connection &main_;
    OdbcSource &source_;
    Connection &target_;
    const ProgressHandler &progress_;
    Summary summary_;
    // Nomenclature groups of the ERP classifier by their caption in lower case.
    QHash<QString, qint64> groups_;
    QStringList ungrouped_;
    QStringList programKinds_;      // former kinds 7777 and 7778, not carried over
    QStringList programOperations_; // former operations of those kinds, not carried over
    int addresses_ = 0;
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
    readNomenclatureGroups();

    // The former tables in their order. Every target is emptied first, so an empty former table leaves
    // an empty target and a second import gives the same content as the first.
    const QList<Step> steps{
        // Timesheet rows of the maintenance works stay: they follow the maintenance works, which the
        // import leaves alone. Nothing refers to a timesheet row's id, so the former rows take new ones
        // rather than collide with the rows that stay.
        {"H_TABEL", false, {"delete from accounts_dep.h_tabel where id>0 and coalesce(i_type, 0) = 0"},
         &Importer::copyTimesheetRow},
        // Products are the goods rows the products list shows; the goods table belongs to the ERP, so
        // only those rows go.
        {"IZDEL", false,
         {"delete from cmn_gds_and_srv.gds_and_srv where id in (select id from accounts_dep.izdel where id>0)"},
         &Importer::copyProduct},
        // The maintenance works' kinds 7777 and 7778 and their operations with their hourly rates belong to
        // the program: they stay, with their ids, whatever the former database holds.
        {"OPER", false,
         {QString("delete from accounts_dep.norm n where n.id>0 and not exists (select 1 from accounts_dep.oper o "
                  "where o.id = n.o_id and o.%1)")
              .arg(ProgramOperations),
          QString("delete from accounts_dep.oper where id>0 and not coalesce(%1, false)").arg(ProgramOperations)},
         &Importer::copyOperation, &Importer::makeRoomForFormerOperations},
        {"VID_OPER", false, {"delete from accounts_dep.vid_oper where id>0 and id not in (7777, 7778)"},
         &Importer::copyKind},
        {"WORKERS", false, {"delete from accounts_dep.person where id>0"}, &Importer::copyWorker},
        {"smena", true, {"delete from accounts_dep.smena where id>0"}, &Importer::copyEntry},
    };
    for (const Step &step : steps) {
        copy(step);
        const QString table = step.table;
        // The former nomenclature list has no table of its own any more: nomenclature groups are the
        // ERP classifier's, which the program only reads. Products find their group by its caption.
        if (table == "IZDEL")
            summary_.notes << "NOMENKL: не переносится — группы номенклатуры берутся из классификатора ERP";
        if (table == "IZDEL" && !ungrouped_.isEmpty()) {
            summary_.notes << QString("Изделий без группы номенклатуры (в классификаторе ERP нет группы с таким "
                                      "названием): %1 — %2")
                                  .arg(ungrouped_.size())
                                  .arg(listed(ungrouped_));
        }
        if (table == "OPER" && !programOperations_.isEmpty()) {
            summary_.notes << QString("OPER: не перенесены операции видов 7777 и 7778 (%1) — операции хоз. работ "
                                      "ведёт программа, их расценки остались как были: %2")
                                  .arg(programOperations_.size())
                                  .arg(listed(programOperations_));
        }
        if (table == "VID_OPER" && !programKinds_.isEmpty()) {
            summary_.notes << QString("VID_OPER: не перенесены виды %1 — виды хоз. работ 7777 и 7778 ведёт "
                                      "программа, они остались как были")
                                  .arg(programKinds_.join(", "));
        }
        if (table == "WORKERS" && addresses_ > 0) {
            summary_.notes << QString("WORKERS: адреса (ADDR) не переносятся — среди данных работника адреса нет; "
                                      "в прежней базе их %1")
                                  .arg(addresses_);
        }
    }

    // Rows added after the import must not take an imported id.
    advanceGenerator("accounts_dep.person");
    advanceGenerator("accounts_dep.oper");
    advanceGenerator("accounts_dep.smena");
    advanceGenerator("accounts_dep.vid_oper", "id not in (7777, 7778)");
    advanceGenerator("cmn_gds_and_srv.gds_and_srv");
    commit(transaction);
    return summary_;
}

void Importer::commit(platform::Transaction &transaction)
{
    try {
        transaction.commit();
    } catch (const DbError &e) {
        // A connection lost while the commit was on its way leaves no word of whether the server wrote it.
        if (e.serverText().startsWith(platform::ConnectionLostText) || connectionGone(target_)) {
            throw ImportError(QString("Связь с сервером базы данных потеряна, когда импорт завершался: записан ли "
                                      "он, неизвестно. Проверьте перенесённые данные, прежде чем запускать импорт "
                                      "снова.\n%1")
                                  .arg(reason(e).remove(QString(platform::ConnectionLostText) + "\n")));
        }
        throw ImportError("Сервер не принял завершение импорта:\n" + reason(e) + Unchanged);
    }
}

QString Importer::serverReason(const DbError &e, const QString &heading)
{
    const QString text = reason(e);
    if (text.startsWith(platform::ConnectionLostText))
        return text;
    if (connectionGone(target_))
        return QString(platform::ConnectionLostText) + "\n" + text;
    return heading.isEmpty() ? text : heading + "\n" + text;
}

void Importer::report(const QString &table, int done, int total)
{
    if (progress_ && !progress_({table, done, total}))
        throw ImportError("Импорт прерван. База данных не изменена.");
}

SourceRows Importer::read(const Step &step)
{
    const QString sql = QString("select * from %1 order by id").arg(step.table);
    if (!step.fromMain)
        return source_.read(sql);
    Dataset rows(main_, sql);
    rows.open();
    return sourceRows(rows);
}

void Importer::copy(const Step &step)
{
    const QString table = step.table;
    SourceRows rows;
    try {
        rows = read(step);
    } catch (const DbError &e) {
        throw ImportError(QString("Таблица %1 прежней базы не читается:\n%2").arg(table, reason(e)) + Unchanged);
    }
    const int total = int(rows.rows.size());
    for (const QString &sql : step.emptying) {
        try {
            exec(sql);
        } catch (const DbError &e) {
            throw ImportError(
                QString("Не удалось очистить данные перед переносом таблицы %1:\n%2").arg(table, serverReason(e)) +
                Unchanged);
        }
    }
    if (step.beforeRows)
        (this->*step.beforeRows)(rows);
    report(table, 0, total);
    int written = 0;
    for (int n = 1; n <= total; ++n) {
        const FormerRow row(rows, n - 1);
        QString why;
        try {
            if ((this->*step.copyRow)(row) == Outcome::Written)
                ++written;
        } catch (const BadValue &e) {
            why = e.text();
        } catch (const platform::Refusal &e) {
            why = e.serverText(); // the database's own refusal, meant for the user as it is
        } catch (const DbError &e) {
            why = serverReason(e, "Сервер базы данных не принял запись:");
        } catch (const std::exception &e) {
            why = QString::fromStdString(e.what());
        }
        if (!why.isEmpty()) {
            const QString id = rows.field("id") < 0 ? QString("?") : row.shown("id");
            throw ImportError(QString("Импорт остановлен на таблице %1, запись %2 из %3 (id %4):\n%5")
                                  .arg(table)
                                  .arg(n)
                                  .arg(total)
                                  .arg(id, why) +
                              Unchanged);
        }
        report(table, n, total);
    }
    summary_.tables << QString("%1: перенесено %2 из %3 записей").arg(table).arg(written).arg(total);
}

// Former timesheet rows are rows of the shifts (work kind 0). An empty day stays empty: it is a day
// without hours recorded, which the timesheets show blank, not a day of 0 hours.
Importer::Outcome Importer::copyTimesheetRow(const FormerRow &row)
{
    static const QString sql = "insert into accounts_dep.h_tabel(w_id, month, year, smena, " + dayColumns("") +
                               ", i_type) values (:w_id, :month, :year, :smena, " + dayColumns(":") + ", 0)";
    row.whole("id", Ids, IfEmpty::Refuse);
    Params p;
    p.set("w_id", row.whole("w_id", Ids, IfEmpty::Refuse));
    p.set("month", row.whole("month", Months, IfEmpty::Refuse));
    p.set("year", row.whole("year", Years, IfEmpty::Refuse));
    p.set("smena", row.whole("smena", Shifts, IfEmpty::Refuse));
    const int days = QDate(p.get("year").toInt(), p.get("month").toInt(), 1).daysInMonth();
    for (int d = 1; d <= 31; ++d) {
        const QString day = "d" + QString::number(d);
        const QVariant hours = row.whole(day, upTo(EntryRules::Hours), IfEmpty::Null);
        // The cells past the month's last day are there in every row; hours in them would count in the total.
        if (d > days && hours.toInt() != 0)
            row.refuse(day, QString("в месяце %1.%2 нет %3-го числа")
                                .arg(p.get("month").toInt(), 2, 10, QChar('0'))
                                .arg(p.get("year").toInt())
                                .arg(d));
        p.set(day, hours);
    }
    exec(sql, p);
    return Outcome::Written;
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
// caption; the ERP's goods key generator is moved past the imported ids afterwards. Product ids stay
// within the integer range: the journal and the operations keep them as integers.
Importer::Outcome Importer::copyProduct(const FormerRow &row)
{
    Params p;
    p.set("id", row.whole("id", Ids, IfEmpty::Refuse));
    p.set("marka", row.text("marka", MarkLength, IfEmpty::Refuse));
    p.set("massa", row.decimal("massa", FactorWholeDigits, -1, IfEmpty::Zero));
    const QString nom = row.text("nom", std::numeric_limits<int>::max(), IfEmpty::Null).toString();
    const auto group = groups_.constFind(nom.toLower());
    if (group != groups_.cend())
        p.set("item", *group);
    else {
        p.set("item", QVariant(QMetaType::fromType<qint64>()));
        if (!nom.isEmpty() && !ungrouped_.contains(nom))
            ungrouped_ << nom;
    }
    exec("insert into cmn_gds_and_srv.gds_and_srv(id, s_caption, s_description, id_msm_bs, massa, id_class_item) "
         "values (:id, :marka, '', 6, cast(:massa as numeric), :item)",
         p);
    return Outcome::Written;
}

// The program's maintenance operations keep their ids; one whose id a former operation brings moves to an
// id past every former one, with its hourly rates, so that later imports find it out of the way.
void Importer::makeRoomForFormerOperations(const SourceRows &rows)
{
    QSet<qint64> former;
    qint64 highest = 0;
    for (int r = 0; r < rows.rows.size(); ++r) {
        const FormerRow row(rows, r);
        try {
            const int id = row.whole("id", Ids, IfEmpty::Refuse).toInt();
            if (DaySync::isMaintenanceKind(row.whole("vid", Ids, IfEmpty::Refuse).toInt()))
                continue;
            former << id;
            highest = std::max<qint64>(highest, id);
        } catch (const BadValue &) {
            // Refused when its turn comes.
        }
    }
    Dataset program(target_, QString("select id from accounts_dep.oper where %1 order by id").arg(ProgramOperations));
    Dataset top(target_, "select coalesce(max(id), 0) as top from accounts_dep.oper");
    program.open();
    top.open();
    qint64 next = std::max<qint64>(highest, top.value("top").toLongLong()) + 1;
    for (program.first(); !program.eof(); program.next()) {
        const qint64 id = program.value("id").toLongLong();
        if (!former.contains(id) || next > Ids.max)
            continue; // past the last id there is no room: the former row is refused for its id
        Params move;
        move.set("old", id);
        move.set("new", next);
        exec("update accounts_dep.oper set id = :new where id = :old", move);
        exec("update accounts_dep.norm set o_id = :new where o_id = :old", move);
        ++next;
    }
}

// The former operation's price becomes its one norm row, as the operation editor creates it (norm 0,
// no bonus), so the operations list and the entry editor's price rule take the former price. Operations of
// the maintenance kinds are the program's own and are not taken from the former database.
Importer::Outcome Importer::copyOperation(const FormerRow &row)
{
    Params op;
    op.set("id", row.whole("id", Ids, IfEmpty::Refuse));
    op.set("vid", row.whole("vid", Ids, IfEmpty::Refuse));
    if (DaySync::isMaintenanceKind(op.get("vid").toInt())) {
        programOperations_ << QString("id %1 (вид %2, цена %3)").arg(row.shown("id"), row.shown("vid"), row.shown("cena"));
        return Outcome::SetAside;
    }
    op.set("naimen", row.whole("naimen", Results, IfEmpty::Refuse));
    op.set("i_id", row.whole("i_id", Ids, IfEmpty::Refuse));
    Params norm;
    norm.set("o_id", op.get("id"));
    norm.set("price", row.decimal("cena", PriceWholeDigits, PriceDecimals, IfEmpty::Zero));
    exec("insert into accounts_dep.oper(id, vid, naimen, i_id, cena_new) values (:id, :vid, :naimen, :i_id, 0)", op);
    exec("insert into accounts_dep.norm(o_id, norma, price, prize) values (:o_id, 0, cast(:price as numeric), 0)",
         norm);
    return Outcome::Written;
}

Importer::Outcome Importer::copyKind(const FormerRow &row)
{
    Params p;
    p.set("id", row.whole("id", Ids, IfEmpty::Refuse));
    if (DaySync::isMaintenanceKind(p.get("id").toInt())) {
        programKinds_ << QString("%1 «%2»").arg(row.shown("id"), row.shown("vid"));
        return Outcome::SetAside;
    }
    p.set("vid", row.text("vid", KindLength, IfEmpty::Refuse));
    exec("insert into accounts_dep.vid_oper(id, vid) values (:id, :vid)", p);
    return Outcome::Written;
}

// A worker keeps the former id, which the timesheet and the journal refer to; the database gives it its
// ERP person. The former address has no place among a worker's data any more and is not carried over.
Importer::Outcome Importer::copyWorker(const FormerRow &row)
{
    Params p;
    p.set("id", row.whole("id", Ids, IfEmpty::Refuse));
    p.set("fio", row.text("fio", NameLength, IfEmpty::Refuse));
    exec("insert into accounts_dep.person(id, fio, s_staffpos_hl) values (:id, :fio, '')", p);
    if (row.has("addr") && row.raw("addr") && !row.raw("addr")->trimmed().isEmpty())
        ++addresses_;
    return Outcome::Written;
}

// A journal entry as the entry editor writes it: no bonus, no ERP document. An empty acceptance mark stays
// empty, so the entry stays out of the journal's lists as it was before; an empty entry time stays empty.
Importer::Outcome Importer::copyEntry(const FormerRow &row)
{
    Params p;
    for (const char *field : {"id", "w_id", "i_id", "o_id"})
        p.set(field, row.whole(field, Ids, IfEmpty::Refuse));
    p.set("kol_vo", row.whole("kol_vo", upTo(EntryRules::Quantity), IfEmpty::Zero));
    p.set("brak", row.whole("brak", upTo(EntryRules::Rejects), IfEmpty::Zero));
    if (p.get("brak").toInt() > p.get("kol_vo").toInt())
        row.refuse("brak", QString("больше количества (kol_vo: %1)").arg(p.get("kol_vo").toInt()));
    p.set("smena", row.whole("smena", Shifts, IfEmpty::Refuse));
    p.set("color", row.whole("color", upTo(EntryRules::Colour), IfEmpty::Zero));
    p.set("time", row.whole("time", upTo(EntryRules::Hours), IfEmpty::Refuse));
    p.set("cena", row.decimal("cena", PriceWholeDigits, PriceDecimals, IfEmpty::Zero));
    p.set("data", row.date("data", IfEmpty::Refuse));
    p.set("vvod", row.dateTime("vvod", IfEmpty::Null));
    p.set("ok", row.text("ok", MarkOkLength, IfEmpty::Null));
    exec("insert into accounts_dep.smena(id, w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, vvod, "
         "ok, prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) values (:id, :w_id, :i_id, :o_id, "
         "cast(:cena as double precision), :kol_vo, :brak, cast(:data as date), :smena, :color, :time, "
         "cast(:vvod as timestamp), :ok, 0, 0, 0, 0, 0, 0)",
         p);
    return Outcome::Written;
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

// The import running in this program, if any.
bool running = false;

} // namespace

QString Progress::text() const
{
    return QString("%1: %2 из %3 записей").arg(table).arg(done).arg(total);
}

QString Summary::text() const
{
    return notes.isEmpty() ? tables.join("\n") : tables.join("\n") + "\n\n" + notes.join("\n");
}

Summary run(platform::Connection &main, const ProgressHandler &progress)
{
    if (running)
        throw ImportError("Импорт уже выполняется.");
    running = true;
    struct Done {
        ~Done() { running = false; }
    } done;

    OdbcSource source;
    try {
        source.open(SourceDataSource, QString(), SourcePassword);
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
        QString text = reason(e);
        if (!text.startsWith(platform::ConnectionLostText) && connectionGone(target))
            text = QString(platform::ConnectionLostText) + "\n" + text;
        throw ImportError("Импорт не выполнен:\n" + text + Unchanged);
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
        out << Qt::endl << summary.text() << Qt::endl << "Импорт завершён." << Qt::endl;
        return 0;
    } catch (const ImportError &e) {
        err << e.text() << Qt::endl;
        return 1;
    }
}

} // namespace LegacyImport

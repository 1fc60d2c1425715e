// Times the program's own handlers on a large database, each beside a baseline measured in the same run,
// prints the table of figures and checks that the program's results agree with the baselines'.
//
//   tabel_bench DATABASE SOCKETDIR [RUNS [ROW]]   the table (markdown), then the result checks; exit 1 when one fails;
//       ROW (date, piecework, timesheet, export, report, overview, rebuild, import, history, live or pages)
//       times that row alone; BENCH_WATCHERS (default 30) workstations watch each timesheet in the live row
//   tabel_bench --startup DATABASE SOCKETDIR  starts the program up to its login window and ends
//   tabel_bench --bare-dialog                 shows an empty dialog and ends (the start-up's baseline)
//   tabel_bench --report-pdf DATABASE SOCKETDIR FROM TO OUT
//                                             writes the detailed report by worker of the period into OUT as
//                                             "tabel --print-report" does, then prints its pages and the peak
//                                             resident memory of the process in MB
#include "AppHarness.h"
#include "AccessCodes.h"
#include "AccessRoles.h"
#include "ChangeFeed.h"
#include "ChangeHistory.h"
#include "Connection.h"
#include "DbError.h"
#include "DbLookupCombo.h"
#include "JournalEntries.h"
#include "Locale.h"
#include "MonthOverview.h"
#include "MonthOverviewPage.h"
#include "MonthOverviewWindow.h"
#include "MonthEndCommands.h"
#include "PeriodReports.h"
#include "MonthTimesheet.h"
#include "QtDialogs.h"
#include "ReportPrint.h"
#include "Screens.h"
#include "Startup.h"
#include "TimesheetQueries.h"
#include "TimesheetRereads.h"
#include "Unit1.h"
#include "Unit15.h"
#include "Unit18.h"
#include "Unit19.h"
#include "Unit20.h"
#include "Unit23.h"
#include "Unit27.h"
#include "Unit6.h"
#include "XlsxReadBack.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <xlsxwriter.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

using platform::Dataset;
using platform::Params;

namespace {

// The month a rebuild and an export work on, and the three months the piecework timesheet is read for:
// the workshop with 80, about 240 and 400 workers.
constexpr int BusyMonth = 12, BusyYear = 2024;
const QList<QDate> PieceworkMonths{QDate(2020, 1, 1), QDate(2022, 7, 1), QDate(2024, 12, 1)};

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// The program and its baseline in turn, after one warm-up of each: medians and the median of the
// pairwise ratios, so a comparison holds while the machine's speed drifts. setUp, untimed, runs before
// each of them.
struct Figures {
    double program = 0, baseline = 0, ratio = 0;
};

Figures sideBySide(int runs, const std::function<void()> &program, const std::function<void()> &baseline,
                   const std::function<void()> &setUp = [] {})
{
    setUp();
    program();
    setUp();
    baseline();
    std::vector<double> a, b, ratios;
    for (int i = 0; i < runs; ++i) {
        setUp();
        a.push_back(millisecondsOf(program));
        setUp();
        b.push_back(millisecondsOf(baseline));
        ratios.push_back(a.back() / b.back());
    }
    return {medianOf(a), medianOf(b), medianOf(ratios)};
}

// The same work in turn with something on and off: setUp(true) before each run of the first, setUp(false)
// before each of the second; each after one warm-up.
Figures onAndOff(int runs, const std::function<void()> &work, const std::function<void(bool)> &setUp)
{
    return sideBySide(
        runs, [&] { work(); }, [&] { work(); },
        [&, turn = 0]() mutable {
            // sideBySide sets up before the program and the baseline in turn.
            setUp(turn++ % 2 == 0);
        });
}

QString ms(double milliseconds)
{
    return milliseconds >= 1000 ? QString("%1 s").arg(milliseconds / 1000, 0, 'f', 2)
                                : QString("%1 ms").arg(milliseconds, 0, 'f', milliseconds < 10 ? 2 : 1);
}

void printRow(const QString &what, const Figures &f, const QString &baseline)
{
    std::printf("| %s | %s | %s: %s | %.2f× |\n", qPrintable(what), qPrintable(ms(f.program)), qPrintable(baseline),
                qPrintable(ms(f.baseline)), f.ratio);
    std::fflush(stdout);
}

QStringList failures;

void check(bool ok, const QString &what)
{
    std::printf("- %s: %s\n", ok ? "ok" : "FAILED", qPrintable(what));
    std::fflush(stdout);
    if (!ok)
        failures << what;
}

// The bench's own connection to the same database: the baselines run through it, the checks read through it.
class BenchConnection {
public:
    explicit BenchConnection(const QString &connectionString) : connection_("bench")
    {
        connection_.setConnectionString(connectionString);
        connection_.open();
        // The server's own figures are taken at its best for this workload.
        exec("set jit = off");
    }

    QSqlDatabase db() const { return connection_.database(); }

    QSqlQuery exec(const QString &sql) const
    {
        QSqlQuery q(db());
        q.setForwardOnly(true);
        if (!q.exec(sql))
            throw platform::DbError(q.lastError().databaseText(), sql);
        return q;
    }

    QVariant scalar(const QString &sql) const
    {
        QSqlQuery q = exec(sql);
        return q.next() ? q.value(0) : QVariant();
    }

    // The statement with its parameters written in as literals.
    QString withLiterals(QString sql, const Params &params) const
    {
        QStringList names = params.all().keys();
        // The longer names first, so that :d_date1 does not eat into :d_date10.
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
        for (const QString &name : names) {
            QSqlField field(name, params.get(name).metaType());
            field.setValue(params.get(name));
            sql.replace(QRegularExpression(":" + name + "\\b", QRegularExpression::CaseInsensitiveOption),
                        db().driver()->formatValue(field));
        }
        return sql;
    }

    // The server's planning and execution time of a query, in milliseconds.
    double serverTime(const QString &sql, const Params &params) const
    {
        QSqlQuery q = exec("explain (analyze, timing off, format json) " + withLiterals(sql, params));
        q.next();
        const QJsonObject plan = QJsonDocument::fromJson(q.value(0).toString().toUtf8()).array().first().toObject();
        return plan.value("Planning Time").toDouble() + plan.value("Execution Time").toDouble();
    }

    double serverTime(const Dataset &query) const { return serverTime(query.sql(), query.params()); }

private:
    platform::Connection connection_;
};

// The journal rows of a month's hours timesheet, as one digest (ids left out: a rebuild renumbers them).
QString monthDigest(const BenchConnection &bench, int month, int year)
{
    return bench
        .scalar(QString("select md5(coalesce(string_agg(t::text, '|' order by t::text), '')) from "
                        "(select w_id, smena, month, year, i_type, d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11, d12, "
                        "d13, d14, d15, d16, d17, d18, d19, d20, d21, d22, d23, d24, d25, d26, d27, d28, d29, d30, d31 "
                        "from accounts_dep.h_tabel where month=%1 and year=%2) t")
                    .arg(month)
                    .arg(year))
        .toString();
}

QString literalDate(const QDate &date)
{
    return "to_date('" + date.toString("dd.MM.yyyy") + "', 'DD.MM.YYYY')";
}

// The change notices' triggers on or off, as an administrator would switch them (never the program).
void setNotices(const BenchConnection &bench, bool on)
{
    for (const QString table : {"smena", "fatigue", "h_tabel"})
        bench.exec(QString("alter table accounts_dep.%1 %2 trigger %1_notice_insert, %2 trigger %1_notice_update, "
                           "%2 trigger %1_notice_delete")
                       .arg(table, on ? "enable" : "disable"));
}

// The month's journal rows (not the maintenance works') gone, as a rebuild from nothing starts.
void clearJournalRows(const BenchConnection &bench, int month, int year)
{
    bench.exec(QString("delete from accounts_dep.h_tabel where month=%1 and year=%2 and i_type=0").arg(month).arg(year));
}

// The month rebuild as first designed: a count and then an insert or an update for every worker, shift
// and day, each a statement of its own written as text, each committed at once.
void rebuildPerCell(const BenchConnection &bench, int month, int year)
{
    clearJournalRows(bench, month, year);
    const QDate first(year, month, 1);
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        // Read whole before the next statement runs on the connection, as a static result set is.
        QSqlQuery read = bench.exec("select smena, w_id, sum(time) as tim from accounts_dep.smena where data=" +
                                    literalDate(first.addDays(day - 1)) + " group by smena,w_id");
        QList<QStringList> dt;
        while (read.next())
            dt.push_back({read.value(0).toString(), read.value(1).toString(), QString::number(read.value(2).toInt())});
        for (const QStringList &cell : dt) {
            const QString &smena = cell[0], &worker = cell[1], &tim = cell[2];
            if (smena.isEmpty() || worker.isEmpty())
                continue;
            const QString row = " w_id=" + worker + " and smena=" + smena + " and month=" + QString::number(month) +
                                " and year=" + QString::number(year);
            if (bench.scalar("select count(w_id) as cnt from accounts_dep.h_tabel h_tabel where" + row).toInt() != 0)
                bench.exec(QString("update accounts_dep.h_tabel set d%1='%2' where").arg(day).arg(tim) + row);
            else
                bench.exec(QString("insert into accounts_dep.h_tabel(smena, w_id, month, year, d%1) values(%2, %3, %4, %5, %6)")
                               .arg(day)
                               .arg(smena, worker)
                               .arg(month)
                               .arg(year)
                               .arg(tim));
        }
    }
}

// The same month written by one statement: the day totals of every worker and shift, pivoted to a row.
void rebuildSetBased(const BenchConnection &bench, int month, int year)
{
    QString days;
    for (int day = 1; day <= 31; ++day)
        days += QString(", max(tim) filter (where dd=%1)").arg(day);
    QString columns;
    for (int day = 1; day <= 31; ++day)
        columns += QString(", d%1").arg(day);
    const QDate first(year, month, 1);
    bench.exec("begin");
    clearJournalRows(bench, month, year);
    bench.exec(QString("insert into accounts_dep.h_tabel(smena, w_id, month, year%1) "
                       "select smena, w_id, %2, %3%4 from "
                       "(select smena, w_id, extract(day from data)::int dd, coalesce(sum(time), 0) tim "
                       "from accounts_dep.smena where data>=%5 and data<%6 and smena is not null and w_id is not null "
                       "group by smena, w_id, data) cells group by smena, w_id")
                   .arg(columns)
                   .arg(month)
                   .arg(year)
                   .arg(days, literalDate(first), literalDate(first.addMonths(1))));
    bench.exec("commit");
}

// The monthly summary's cells written straight with the spreadsheet library, as the export lays them out.
void exportRaw(const BenchConnection &bench, const Dataset &summary, const QString &heading, const QString &path)
{
    QSqlQuery q = bench.exec(bench.withLiterals(summary.sql(), summary.params()));
    lxw_workbook *book = workbook_new(path.toUtf8().constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Лист1");
    lxw_format *boldText = workbook_add_format(book);
    format_set_bold(boldText);
    format_set_num_format(boldText, "@");
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format *text = workbook_add_format(book);
    format_set_num_format(text, "@");
    std::vector<double> widths(33, 0);
    auto fit = [&](int col, const QString &s, bool isBold) {
        widths[col] = std::max(widths[col], s.size() * (isBold ? 1.1 : 1.0) + 1.5);
    };
    worksheet_write_string(sheet, 0, 0, heading.toUtf8().constData(), boldText);
    fit(0, heading, true);
    worksheet_write_string(sheet, 1, 0, "Фамилия И.О.", boldText);
    fit(0, "Фамилия И.О.", true);
    for (int day = 1; day <= 31; ++day) {
        worksheet_write_number(sheet, 1, day, day, bold);
        fit(day, QString::number(day), true);
    }
    worksheet_write_string(sheet, 1, 32, "Итого", boldText);
    fit(32, "Итого", true);
    for (lxw_row_t row = 2; q.next(); ++row) {
        const QString fio = q.value(0).toString();
        worksheet_write_string(sheet, row, 0, fio.toUtf8().constData(), text);
        fit(0, fio, false);
        int total = 0;
        for (int day = 1; day <= 31; ++day) {
            const int hours = q.value(day).toInt();
            total += hours;
            worksheet_write_number(sheet, row, day, hours, nullptr);
            fit(day, QString::number(hours), false);
        }
        worksheet_write_number(sheet, row, 32, total, nullptr);
        fit(32, QString::number(total), false);
    }
    for (int col = 0; col < 33; ++col)
        worksheet_set_column(sheet, col, col, widths[col], nullptr);
    workbook_close(book);
}

// What a spreadsheet program finds in the cells: value and kind, formats and widths left aside.
QJsonObject cellValues(const QString &path)
{
    QJsonObject values;
    const testing::XlsxSheet sheet = testing::readXlsx(path);
    for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it)
        values[it.key()] = QJsonArray{it->toObject().value("v"), it->toObject().value("t")};
    return values;
}

// Paints a window now, as the user sees it next: on the screen when it is shown, else into a picture.
void paintNow(QWidget *window)
{
    if (window->isVisible())
        window->repaint();
    else
        window->grab();
}

// A plain client's fetch of a query's rows: sent with its values written in, every value of every row read
// once, forward only.
void plainFetch(const BenchConnection &bench, const Dataset &query)
{
    QSqlQuery q = bench.exec(bench.withLiterals(query.sql(), query.params()));
    const int columns = q.record().count();
    while (q.next())
        for (int c = 0; c < columns; ++c)
            q.value(c);
}

void journalDateSwitch(const BenchConnection &bench, TForm1 *journal, int runs)
{
    const QDate busiest = bench.scalar("select data from accounts_dep.smena group by data order by count(*) desc, data limit 1").toDate();
    const QDate dayBefore = bench.scalar("select max(data) from accounts_dep.smena where data < '" +
                                         busiest.toString(Qt::ISODate) + "'").toDate();
    int rows = 0;
    // Every switch goes to the other day, so the lists really change.
    bool onBusiest = false;
    auto switchDay = [&] {
        onBusiest = !onBusiest;
        journal->DateT->setDate(onBusiest ? busiest : dayBefore);
        journal->DateTChange();
    };
    const Figures f = sideBySide(
        runs, switchDay,
        [&] {
            for (int n = 1; n <= 4; ++n)
                bench.serverTime(DataModule6->shiftQuery(n));
        });
    journal->DateT->setDate(busiest);
    journal->DateTChange();
    for (int n = 1; n <= 4; ++n)
        rows += DataModule6->shiftQuery(n).recordCount();
    printRow(QString("journal date switch (4 lists, %1 rows)").arg(rows), f, "server's planning + execution");
    // What the user waits for: the switch until the journal is painted, against the same rows read by a plain
    // client.
    const Figures painted = sideBySide(
        runs,
        [&] {
            switchDay();
            paintNow(journal);
        },
        [&] {
            for (int n = 1; n <= 4; ++n)
                plainFetch(bench, DataModule6->shiftQuery(n));
        });
    printRow("  the same until the journal is painted", painted, "a plain client's fetch of the same rows");
    journal->DateT->setDate(busiest);
    journal->DateTChange();
    const int expected = bench.scalar("select count(*) from accounts_dep.smena s join cmn_contractor.person p on "
                                      "(s.w_id=p.id or p.s_code::t_id=s.w_id) where s.data='" +
                                      busiest.toString(Qt::ISODate) + "' and s.ok<>'ta'")
                             .toInt();
    check(rows == expected, QString("the journal lists %1 entries of %2, the journal table holds %3")
                                .arg(rows)
                                .arg(busiest.toString("dd.MM.yyyy"))
                                .arg(expected));
}

// The time timesheet on the busy month, as the journal's menu opens it.
void openTimeTimesheet()
{
    Form19->ComboBox1->setCurrentIndex(BusyMonth - 1);
    Form19->selectYear(BusyYear);
    Form19->ComboBox1Change();
}

void timeTimesheet(const BenchConnection &bench, int runs)
{
    const Figures f = sideBySide(runs, openTimeTimesheet, [&] {
        for (int smena = 1; smena <= 3; ++smena)
            bench.serverTime(DataModule6->timesheetQuery(smena));
    });
    int rows = 0;
    for (int smena = 1; smena <= 3; ++smena)
        rows += DataModule6->timesheetQuery(smena).recordCount();
    printRow(QString("time timesheet of a month (3 lists, %1 rows)").arg(rows), f, "server's planning + execution");
}

void monthRebuild(const BenchConnection &bench, int runs)
{
    const QString before = monthDigest(bench, BusyMonth, BusyYear);
    const int cells = bench
                          .scalar(QString("select count(*) from (select distinct w_id, smena, data from accounts_dep.smena "
                                          "where data>='%1-%2-01' and data<'%1-%2-01'::date + interval '1 month') c")
                                      .arg(BusyYear)
                                      .arg(BusyMonth))
                          .toInt();
    const int workers = bench
                            .scalar(QString("select count(distinct w_id) from accounts_dep.h_tabel where month=%1 "
                                            "and year=%2 and i_type=0")
                                        .arg(BusyMonth)
                                        .arg(BusyYear))
                            .toInt();
    openTimeTimesheet();
    QStringList digests;
    auto perCell = [&] {
        rebuildPerCell(bench, BusyMonth, BusyYear);
        digests << monthDigest(bench, BusyMonth, BusyYear);
    };
    const QString what = QString("month rebuild \"Перестроить\" (%1 workers, %2 day cells)").arg(workers).arg(cells);
    // The handler re-reads the screen's three shift lists after the rebuild; the write unit alone shows the
    // rebuild's own share.
    const Figures handler = sideBySide(runs, [&] {
        Form19->Button1Click();
        digests << monthDigest(bench, BusyMonth, BusyYear);
    }, perCell);
    printRow(what, handler, "per-cell algorithm, autocommit");
    auto writeUnit = [&] {
        timesheets::rebuildMonth(*DataModule6, BusyMonth, BusyYear, [](int, int) {});
        digests << monthDigest(bench, BusyMonth, BusyYear);
    };
    printRow("  the same, its write unit alone", sideBySide(runs, writeUnit, perCell), "per-cell algorithm, autocommit");
    auto setBased = [&] {
        rebuildSetBased(bench, BusyMonth, BusyYear);
        digests << monthDigest(bench, BusyMonth, BusyYear);
    };
    printRow("  the same, its write unit alone", sideBySide(runs, writeUnit, setBased), "one set-based statement");
    // A month already right costs the rebuild no write; this is the other end, every row to write.
    const Figures cold = sideBySide(runs, writeUnit, setBased, [&] { clearJournalRows(bench, BusyMonth, BusyYear); });
    printRow("  the same, the month's journal rows deleted before", cold, "one set-based statement");
    // What the change notices cost a rebuild that writes every row.
    const Figures notices = onAndOff(runs, writeUnit, [&](bool on) {
        setNotices(bench, on);
        clearJournalRows(bench, BusyMonth, BusyYear);
    });
    setNotices(bench, true);
    printRow("  the same, rows deleted before, with the change notices", notices, "the change notices off");
    digests.removeDuplicates();
    check(digests == QStringList{before},
          "every rebuild (the program's, per cell, set-based) leaves the month's timesheet rows as the journal "
          "makes them, maintenance rows kept");
}

// An import's write: 20,000 journal entries of a month the workshop had not worked yet in one statement, with
// the change notices and without them (the history of changes on in both).
void importNotices(const BenchConnection &bench, int runs)
{
    const int op = bench.scalar("select min(id) from accounts_dep.oper where vid < 7777").toInt();
    const int product = bench.scalar(QString("select i_id from accounts_dep.oper where id = %1").arg(op)).toInt();
    const QString clear = "delete from accounts_dep.smena where data >= '2019-06-01' and data < '2019-07-01'";
    auto import = [&] {
        bench.exec(QString("insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, "
                           "time, vvod, ok, prize) select 1 + n % 300, %1, %2, 1.5, 10, 0, date '2019-06-01' + n % 30, "
                           "1 + n % 3, 0, 8, now(), 'ok', 0 from generate_series(1, 20000) n")
                       .arg(product)
                       .arg(op));
    };
    const Figures f = onAndOff(runs, import, [&](bool on) {
        setNotices(bench, on);
        bench.exec(clear);
    });
    setNotices(bench, true);
    bench.exec(clear);
    printRow("import of 20,000 entries in one statement, with the change notices", f, "the change notices off");
    // As the legacy import writes: a prepared statement a row, all in one transaction.
    auto byRow = [&] {
        QSqlDatabase db = bench.db();
        db.transaction();
        QSqlQuery q(db);
        q.prepare("insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, vvod, "
                  "ok, prize) values (?, ?, ?, 1.5, 10, 0, ?, ?, 0, 8, now(), 'ok', 0)");
        for (int n = 1; n <= 20000; ++n) {
            q.addBindValue(1 + n % 300);
            q.addBindValue(product);
            q.addBindValue(op);
            q.addBindValue(QDate(2019, 6, 1).addDays(n % 30));
            q.addBindValue(1 + n % 3);
            if (!q.exec())
                throw platform::DbError(q.lastError().databaseText(), q.lastQuery());
        }
        db.commit();
    };
    const Figures rows = onAndOff(runs, byRow, [&](bool on) {
        setNotices(bench, on);
        bench.exec(clear);
    });
    setNotices(bench, true);
    bench.exec(clear);
    printRow("  the same, a prepared statement a row in one transaction, as the legacy import writes", rows,
             "the change notices off");
}

void timesheetExport(const BenchConnection &bench, testing::AppHarness &harness, int runs)
{
    openTimeTimesheet();
    const QString heading = Form19->ComboBox1->currentText() + " " + Form19->ComboBox2->currentText();
    QTemporaryDir raw;
    Dataset &summary = Form15->H_Tabel;
    summary.setParam("mnth", BusyMonth);
    summary.setParam("yea", BusyYear);
    int rawFiles = 0;
    const Figures f = sideBySide(
        runs, [&] { Form19->Button2Click(); },
        [&] { exportRaw(bench, summary, heading, raw.filePath(QString("raw%1.xlsx").arg(++rawFiles))); });
    summary.open();
    const int rows = summary.recordCount();
    summary.close();
    printRow(QString("timesheet \"Excel\" export, %1 rows × 33 columns").arg(rows), f, "the same cells written by libxlsxwriter");

    const QJsonObject program = cellValues(harness.openedWorkbooks.last());
    const QJsonObject direct = cellValues(raw.filePath(QString("raw%1.xlsx").arg(rawFiles)));
    check(program == direct, QString("the exported workbook holds the same %1 cells as the one written directly").arg(program.size()));
    double total = 0;
    for (int row = 3; row < rows + 3; ++row)
        total += program.value(QString("AG%1").arg(row)).toArray().at(0).toDouble();
    const double hours = bench
                             .scalar(QString("select sum(coalesce(d1,0)+coalesce(d2,0)+coalesce(d3,0)+coalesce(d4,0)+"
                                             "coalesce(d5,0)+coalesce(d6,0)+coalesce(d7,0)+coalesce(d8,0)+coalesce(d9,0)+"
                                             "coalesce(d10,0)+coalesce(d11,0)+coalesce(d12,0)+coalesce(d13,0)+coalesce(d14,0)+"
                                             "coalesce(d15,0)+coalesce(d16,0)+coalesce(d17,0)+coalesce(d18,0)+coalesce(d19,0)+"
                                             "coalesce(d20,0)+coalesce(d21,0)+coalesce(d22,0)+coalesce(d23,0)+coalesce(d24,0)+"
                                             "coalesce(d25,0)+coalesce(d26,0)+coalesce(d27,0)+coalesce(d28,0)+coalesce(d29,0)+"
                                             "coalesce(d30,0)+coalesce(d31,0)) from accounts_dep.h_tabel where month=%1 and year=%2")
                                         .arg(BusyMonth)
                                         .arg(BusyYear))
                             .toDouble();
    check(total == hours, QString("the workbook's totals add up to the month's %1 timesheet hours").arg(hours));
}

void pieceworkTimesheet(const BenchConnection &bench, int runs)
{
    Dataset &query = Form27->H_Tabel0;
    Form27->TabelQuery = &query;
    for (const QDate &month : PieceworkMonths) {
        auto program = [&] {
            Form27->ComboBox1->setCurrentIndex(month.month() - 1);
            Form27->cb_year->setKeyValue(month.year());
            Form27->ComboBox1Change();
        };
        const Figures f = sideBySide(runs, program, [&] { bench.serverTime(query); });
        printRow(QString("piecework timesheet %1, %2 workers").arg(month.toString("MM.yyyy")).arg(query.recordCount()), f,
                 "server's planning + execution");

        // Every worker's hours and pay as the journal sums them.
        QSqlQuery sums = bench.exec(QString("select w_id, sum(time), sum((kol_vo-brak)*cena)::numeric(15,2)::text "
                                            "from accounts_dep.smena where data>='%1' and data<'%2' group by w_id")
                                        .arg(month.toString(Qt::ISODate), month.addMonths(1).toString(Qt::ISODate)));
        QHash<int, QPair<qlonglong, QString>> journal;
        while (sums.next())
            journal[sums.value(0).toInt()] = {sums.value(1).toLongLong(), sums.value(2).toString()};
        int agree = 0;
        for (query.first(); !query.eof(); query.next()) {
            const auto it = journal.constFind(query.toInt("id"));
            if (it != journal.cend() && it->first == query.value("i_time").toLongLong() &&
                QString::number(it->second.toDouble(), 'f', 2) == QString::number(query.toDouble("f_price"), 'f', 2))
                ++agree;
        }
        check(query.recordCount() > 0 && agree == query.recordCount(),
              QString("%1: hours and pay of all %2 workers equal the journal's sums").arg(month.toString("MM.yyyy")).arg(agree));
    }
    query.close();
}

// A memory figure of this process's status, in megabytes: VmRSS what it holds now, VmHWM the most it has held
// (what /usr/bin/time calls the maximum resident set).
double statusMegabytes(const QByteArray &figure)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(figure + ":"))
            return line.mid(figure.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// The resident memory of this process, in megabytes.
double residentMegabytes()
{
    return statusMegabytes("VmRSS");
}

// "История изменений" on the day of the most changes (the day the database was generated: every row at
// once), as the journal's menu opens it: the workstation list and the newest page, painted.
void historyWindow(const BenchConnection &bench, int runs)
{
    const qint64 all = bench.scalar("select count(*) from accounts_dep.history").toLongLong();
    const QDate day = bench.scalar("select changed_at::date from accounts_dep.history group by 1 order by count(*) desc "
                                   "limit 1")
                          .toDate();
    const qint64 ofDay = bench.scalar(QString("select count(*) from accounts_dep.history where changed_at >= '%1' and "
                                              "changed_at < '%2'")
                                          .arg(day.toString(Qt::ISODate), day.addDays(1).toString(Qt::ISODate)))
                             .toLongLong();
    TChangeHistory *h = ChangeHistory;
    h->DTPicker1->setDate(day);
    h->DTPicker2->setDate(day);
    const double before = residentMegabytes();
    const Figures f = sideBySide(
        runs,
        [&] {
            h->FormActivate();
            paintNow(h);
        },
        [&] {
            bench.serverTime(h->Workstations);
            bench.serverTime(h->Changes);
        });
    const double grown = residentMegabytes() - before;
    printRow(QString("history of changes: a day of %1 of its %2 changes, workstations and the newest %3, painted "
                     "(memory %4 MB more)")
                 .arg(ofDay)
                 .arg(all)
                 .arg(h->Changes.recordCount())
                 .arg(grown, 0, 'f', 1),
             f, "server's planning + execution");
    // The next page, after the first: its statement as the button runs it, timed on the server alone.
    h->FormActivate();
    h->Button3Click();
    const QString nextSql = h->Changes.sql();
    const Params nextParams = h->Changes.params();
    const Figures more = sideBySide(
        runs,
        [&] {
            h->Button3Click();
            paintNow(h);
        },
        [&] { bench.serverTime(nextSql, nextParams); }, [&] { h->FormActivate(); });
    printRow(QString("  \"Показать ещё\": the next %1 changes, painted").arg(TChangeHistory::PageRows), more,
             "server's planning + execution");
    QStringList shown;
    for (int r = 0; r < h->Changes.recordCount(); ++r)
        shown << h->Changes.valueAt(r, "id").toString();
    const QString newest = bench
                               .scalar(QString("select string_agg(id::text, ',' order by changed_at desc, id desc) from "
                                               "(select id, changed_at from accounts_dep.history where changed_at >= '%1' "
                                               "and changed_at < '%2' order by changed_at desc, id desc limit %3) h")
                                           .arg(day.toString(Qt::ISODate), day.addDays(1).toString(Qt::ISODate))
                                           .arg(h->Changes.recordCount()))
                               .toString();
    check(shown.join(',') == newest,
          QString("the history window's %1 rows are the day's newest changes, in order").arg(shown.size()));
}

// The detailed report by worker of a year as the user waits for it on the screen: from the button until the
// print preview shows its first page.
void reportPreview(const BenchConnection &bench, int runs)
{
    Form18->DTPicker1->setDate(QDate(BusyYear, 1, 1));
    Form18->DTPicker2->setDate(QDate(BusyYear + 1, 1, 1));
    platform::ReportPreviewBackend *recorder = platform::reportPreviewBackend();
    platform::setReportPreviewBackend(nullptr);
    int pages = 0;
    auto preview = [&] {
        QTimer poll;
        poll.setInterval(2);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            poll.stop();
            dialog->grab();
            if (const auto *view = dialog->findChild<QPrintPreviewWidget *>())
                pages = view->pageCount();
            dialog->reject();
        });
        poll.start();
        Form18->Button1Click();
    };
    const Figures f = sideBySide(runs, preview, [&] { bench.serverTime(Form20->query()); });
    platform::setReportPreviewBackend(recorder);
    printRow(QString("  the same report, on-screen preview until its first page is shown (%1 pages)").arg(pages), f,
             "server's planning + execution");
}

// ---- Workstations that watch ----------------------------------------------------------------------------

// The CPU time the server's sessions of this database have used so far, in milliseconds.
double serverCpuMilliseconds(const BenchConnection &bench)
{
    QSqlQuery q = bench.exec("select pid from pg_stat_activity where datname = current_database()");
    const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    double total = 0;
    while (q.next()) {
        QFile stat(QString("/proc/%1/stat").arg(q.value(0).toInt()));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // After the name in parentheses: state, then utime and stime as the 12th and 13th fields.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        total += (fields.value(11).toDouble() + fields.value(12).toDouble()) * tick;
    }
    return total;
}

// One workstation that shows a timesheet of the busy month: a connection, change feed and lists of its own,
// in a thread of its own, re-reading as the timesheet windows do (or the whole month, as they did).
class Watcher : public QThread {
public:
    enum class Shows { TimeTimesheet, PieceWork };

    Watcher(QString connectionString, int number, Shows shows, bool wholeMonth)
        : connectionString_(std::move(connectionString)), number_(number), shows_(shows), wholeMonth_(wholeMonth)
    {
    }

    std::atomic<bool> ready{false};
    std::atomic<int> rereads{0};
    std::atomic<qint64> rowsRead{0};
    // After the thread ended: whether every list equalled a fresh read of the month.
    bool agrees = false;
    QString failure;

protected:
    void run() override
    {
        try {
            watch();
        } catch (const std::exception &e) {
            failure = e.what();
            ready = true;
        }
    }

private:
    void watch()
    {
        platform::Connection connection(QString("watcher%1").arg(number_));
        connection.setConnectionString(connectionString_);
        connection.open();
        platform::ChangeFeed feed(connection);
        std::vector<std::unique_ptr<Dataset>> lists;
        const QDate first(BusyYear, BusyMonth, 1);
        if (shows_ == Shows::TimeTimesheet) {
            for (int shift = 1; shift <= 3; ++shift) {
                auto &q = lists.emplace_back(std::make_unique<Dataset>(connection, sql::shiftTimesheet(shift)));
                q->setParam("mnth", BusyMonth);
                q->setParam("yea", BusyYear);
                q->setParam("date1", first);
                q->setParam("date2", first.addMonths(1));
            }
        } else {
            auto &q = lists.emplace_back(std::make_unique<Dataset>(connection, sql::monthTimesheet(sql::MonthKind::PieceWork)));
            q->setParam("i_month", BusyMonth);
            q->setParam("i_year", BusyYear);
            for (const char *from : {"d_date2", "d_date4", "d_date6"})
                q->setParam(from, first);
            for (const char *next : {"d_date1", "d_date3", "d_date5"})
                q->setParam(next, first.addMonths(1));
        }
        qint64 opened = 0;
        for (auto &q : lists) {
            q->open();
            opened += q->rowsRead();
        }
        const QString key = shows_ == Shows::TimeTimesheet ? "w_id" : "id";
        auto stale = [&](const QList<platform::ChangeNotice> &notices) {
            if (shows_ == Shows::PieceWork)
                return std::vector<timesheets::StaleRows>{timesheets::staleKindRows(notices, BusyYear, BusyMonth, 0)};
            const auto shifts = timesheets::staleShiftRows(notices, BusyYear, BusyMonth, [&](int shift, int worker) {
                return timesheets::shownWorker(*lists[shift - 1], key, worker);
            });
            return std::vector<timesheets::StaleRows>(shifts.begin(), shifts.end());
        };
        platform::ChangeWatch changes(feed, [&](const platform::ChangeNotice &n) {
            for (const timesheets::StaleRows &rows : stale({n}))
                if (!rows.none())
                    return true;
            return false;
        });
        QObject::connect(&changes, &platform::ChangeWatch::due, [&] {
            const std::vector<timesheets::StaleRows> rows = stale(changes.takeNotices());
            for (int list = 0; list < int(lists.size()); ++list) {
                timesheets::StaleRows these = rows[list];
                if (wholeMonth_ && !these.none())
                    these.all = true;
                timesheets::rereadStale(*lists[list], key, these);
            }
            ++rereads;
        });
        ready = true;
        exec();
        // The re-reads' rows, not the opening's.
        for (auto &q : lists)
            rowsRead += q->rowsRead();
        rowsRead -= opened;
        agrees = true;
        for (auto &q : lists) {
            const QStringList held = rowsOf(*q);
            q->reopen();
            agrees = agrees && held == rowsOf(*q);
        }
    }

    static QStringList rowsOf(const Dataset &q)
    {
        QStringList rows;
        for (int r = 0; r < q.recordCount(); ++r) {
            QStringList values;
            for (int c = 0; c < q.fieldNames().size(); ++c)
                values << q.valueAt(r, c).toString();
            rows << values.join('|');
        }
        return rows;
    }

    QString connectionString_;
    int number_;
    Shows shows_;
    bool wholeMonth_;
};

// Waits while the program's events run.
void waitMilliseconds(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

struct WatchedSaves {
    double cpuPerSave = 0;   // the server's CPU time per save, all sessions of the database
    double saveMedian = 0;   // the writer's save
    std::vector<double> times; // each save
    int rereads = 0;         // the watchers' re-reads
    qint64 rowsRead = 0;     // the rows they read
    bool agree = true;       // every watcher's lists equal a fresh read at the end
    int disagreeing = 0;     // the watchers whose lists did not
    QString failure;
};

// One save a second on the busy month by the program (an entry added with its day sync), while `each`
// workstations show the time timesheet and as many the piece-work timesheet.
WatchedSaves savesWatched(const BenchConnection &bench, const QString &connectionString, int each, bool wholeMonth,
                          int saves)
{
    std::vector<std::unique_ptr<Watcher>> watchers;
    for (int n = 0; n < 2 * each; ++n) {
        watchers.push_back(std::make_unique<Watcher>(connectionString, n,
                                                     n % 2 ? Watcher::Shows::PieceWork : Watcher::Shows::TimeTimesheet,
                                                     wholeMonth));
        // The workstations are machines of their own: here their threads share the writer's two cores, so they
        // run only when the writer does not (idle priority), and what is left to measure is the server's share.
        watchers.back()->start(QThread::IdlePriority);
    }
    for (auto &w : watchers)
        while (!w->ready)
            QThread::msleep(10);
    const int op = bench.scalar("select min(id) from accounts_dep.oper where vid < 7777").toInt();
    const int product = bench.scalar(QString("select i_id from accounts_dep.oper where id = %1").arg(op)).toInt();
    const QList<int> workers = [&] {
        QList<int> ids;
        QSqlQuery q = bench.exec(QString("select distinct w_id from accounts_dep.h_tabel where month = %1 and year = %2 "
                                         "and i_type = 0 and smena = 1 order by 1 limit %3")
                                     .arg(BusyMonth)
                                     .arg(BusyYear)
                                     .arg(saves + 6));
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    }();
    WatchedSaves result;
    std::vector<double> times;
    // A Sunday: the workshop's entries leave it free, so no save is a duplicate of one.
    const QDate day(BusyYear, BusyMonth, 29);
    // The first saves are not counted: a workstation keeps its statements prepared all day, and the server
    // plans a prepared statement anew for each of its first runs.
    const int warmUp = 6;
    double cpuBefore = 0;
    for (int n = 0; n < warmUp + saves; ++n) {
        if (n == warmUp)
            cpuBefore = serverCpuMilliseconds(bench);
        QElapsedTimer next;
        next.start();
        const JournalEntries::Entry entry{workers.value(n % std::max<qsizetype>(1, workers.size())), product, op, "1.5",
                                          7, 0, day, 1, 0, 1};
        JournalEntries::Outcome outcome{};
        const double took = millisecondsOf([&] { outcome = JournalEntries::add(*DataModule6, entry, day); });
        if (n >= warmUp)
            times.push_back(took);
        if (outcome != JournalEntries::Outcome::Done)
            result.failure = "a save was refused: " + DaySync::refusalText(outcome);
        waitMilliseconds(int(std::max<qint64>(0, 1000 - next.elapsed())));
    }
    // The watchers have read what the saves announced once none of them has re-read for two seconds (at most
    // half a minute): at idle priority on a busy machine a re-read may wait its turn.
    {
        auto rereadsSoFar = [&] {
            int n = 0;
            for (auto &w : watchers)
                n += w->rereads;
            return n;
        };
        QElapsedTimer waited;
        waited.start();
        for (int last = -1, quiet = 0; quiet < 2 && waited.elapsed() < 30000;) {
            waitMilliseconds(1000);
            const int now = rereadsSoFar();
            quiet = now == last ? quiet + 1 : 0;
            last = now;
        }
    }
    result.cpuPerSave = (serverCpuMilliseconds(bench) - cpuBefore) / saves;
    result.saveMedian = medianOf(times);
    result.times = times;
    for (auto &w : watchers) {
        w->quit();
        w->wait();
        result.rereads += w->rereads;
        result.rowsRead += w->rowsRead;
        result.agree = result.agree && w->agrees;
        result.disagreeing += w->agrees ? 0 : 1;
        if (!w->failure.isEmpty())
            result.failure = w->failure;
    }
    // The saves' entries go, and the month's timesheet is as the journal makes it again.
    bench.exec(QString("delete from accounts_dep.smena where data = '%1'").arg(day.toString(Qt::ISODate)));
    timesheets::rebuildMonth(*DataModule6, BusyMonth, BusyYear, [](int, int) {});
    return result;
}

void liveRereads(const BenchConnection &bench, const QString &database, const QString &socket, int each, int saves)
{
    QString connection = connectionString({"tabel", database, socket});
    connection.replace(QRegularExpression(";UID=[^;]*;PWD=[^;]*;"),
                       QString(";UID=%1;PWD=%2;").arg(accessLogin("full2"), testing::accessCode("full2")));
    // The saves without watchers before and after the others, so that the machine's drift meanwhile shows in
    // both sides.
    WatchedSaves alone = savesWatched(bench, connection, 0, false, saves / 2);
    const WatchedSaves named = savesWatched(bench, connection, each, false, saves);
    const WatchedSaves whole = savesWatched(bench, connection, each, true, saves);
    const WatchedSaves after = savesWatched(bench, connection, 0, false, saves - saves / 2);
    alone.times.insert(alone.times.end(), after.times.begin(), after.times.end());
    alone.saveMedian = medianOf(alone.times);
    alone.cpuPerSave = (alone.cpuPerSave * (saves / 2) + after.cpuPerSave * (saves - saves / 2)) / saves;
    alone.failure += after.failure;
    printRow(QString("one save a second, %1 workstations on each timesheet: server CPU per save (%2 rows re-read)")
                 .arg(each)
                 .arg(named.rowsRead),
             {named.cpuPerSave, whole.cpuPerSave, named.cpuPerSave / std::max(0.001, whole.cpuPerSave)},
             QString("each re-reading the whole month (%1 rows)").arg(whole.rowsRead));
    printRow("  the same, the writer's save median (the watching threads at idle priority)", {named.saveMedian, alone.saveMedian, named.saveMedian / alone.saveMedian},
             QString("no workstation watching (server CPU per save %1)").arg(ms(alone.cpuPerSave)));
    check(alone.failure.isEmpty() && named.failure.isEmpty() && whole.failure.isEmpty(),
          "every save was written and every watching workstation connected" + alone.failure + named.failure + whole.failure);
    check(named.agree && whole.agree,
          QString("every watching workstation's lists equal a fresh read of the month after the saves (differing: "
                  "%1 re-reading the workers named, %2 re-reading the whole month)")
              .arg(named.disagreeing)
              .arg(whole.disagreeing));
    check(named.rereads >= 2 * each && named.rereads <= 2 * each * (saves + 6),
          QString("the watching workstations re-read %1 times for %2 saves").arg(named.rereads).arg(saves + 6));
}

void detailedReport(const BenchConnection &bench, testing::AppHarness &harness, int runs)
{
    Form18->DTPicker1->setDate(QDate(BusyYear, 1, 1));
    Form18->DTPicker2->setDate(QDate(BusyYear + 1, 1, 1));
    QTemporaryDir folder;
    const QString pdf = folder.filePath("report.pdf");
    const Figures f = sideBySide(
        runs,
        [&] {
            harness.dialogs->previews.clear();
            Form18->Button1Click();
            platform::writeReportPdf(harness.dialogs->previews.last(), pdf);
        },
        [&] { bench.serverTime(Form20->query()); });
    const platform::ReportDocument &doc = harness.dialogs->previews.last();
    const int lines = bench.scalar("select count(*) from (" + bench.withLiterals(Form20->query().sql(), Form20->query().params()) + ") r").toInt();
    const int entries = bench.scalar(QString("select count(*) from accounts_dep.smena where data>='%1-01-01' and data<'%2-01-01'")
                                         .arg(BusyYear)
                                         .arg(BusyYear + 1))
                            .toInt();
    printRow(QString("detailed report by worker, one year (%1 entries, %2 pages) to PDF").arg(entries).arg(doc.pages.size()), f,
             "server's planning + execution");
    check(doc.bands("detail").size() == lines, QString("the report prints all %1 lines of its query").arg(lines));
}

// The detailed report by worker of the five years written to PDF from the command line, page by page: the peak
// memory of the process beside that of a one-page report (a Sunday), each a process of its own; and the time of
// writing it as it is generated beside the time of generating the whole document first and writing that.
void reportPages(const QString &database, const QString &socket, int runs)
{
    const QDate from(BusyYear - 4, 1, 1), to(BusyYear + 1, 1, 1);
    QDate sunday(BusyYear - 4, 1, 1);
    while (sunday.dayOfWeek() != Qt::Sunday)
        sunday = sunday.addDays(1);
    QTemporaryDir folder;
    const QString pdf = folder.filePath("report.pdf");
    QStringList failed;
    const auto peakOf = [&](const QDate &first, const QDate &end, int *pages) {
        std::vector<double> peaks;
        for (int i = 0; i < std::max(3, runs / 2); ++i) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {"--report-pdf", database, socket, first.toString("dd.MM.yyyy"),
                         end.toString("dd.MM.yyyy"), pdf});
            child.waitForFinished(-1);
            const QStringList said = QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(' ');
            if (child.exitCode() != 0 || said.size() != 2)
                failed << QString::fromUtf8(child.readAllStandardError()).trimmed();
            *pages = said.value(0).toInt();
            peaks.push_back(said.value(1).toDouble());
        }
        return medianOf(peaks);
    };
    int pages = 0, onePage = 0;
    const double longPeak = peakOf(from, to, &pages), shortPeak = peakOf(sunday, sunday.addDays(1), &onePage);
    std::printf("| detailed report by worker, five years (%d pages) to PDF from the command line: peak memory | %.1f MB | "
                "a %d-page report: %.1f MB | %.2f× |\n",
                pages, longPeak, onePage, shortPeak, longPeak / shortPeak);
    std::fflush(stdout);
    check(failed.isEmpty(), "the command line wrote both reports" + (failed.isEmpty() ? QString() : ": " + failed.join("; ")));

    int streamed = 0;
    const Figures f = sideBySide(
        runs,
        [&] {
            platform::writeReportPdf(streamPeriodReport(PeriodReport::DetailedByWorker, from, to, 0), pdf, &streamed);
        },
        [&] {
            platform::writeReportPdf(preparePeriodReport(PeriodReport::DetailedByWorker, from, to, 0), pdf);
        });
    printRow(QString("the same, written as it is generated (%1 pages)").arg(streamed), f,
             "the whole document generated first");
    check(streamed == pages, QString("the report written in the bench has the %1 pages of the command line's").arg(pages));
}

// "Сводка месяца" of the busy month as the journal's menu opens it: its four queries read, the figures and the
// charts shown.
void monthOverview(const BenchConnection &bench, int runs)
{
    overview::MonthOverviewQueries queries(DataModule6->ADO_DB);
    const Figures f = sideBySide(
        runs, [] { MonthOverviewWindow->showMonth(BusyYear, BusyMonth); },
        [&] {
            for (const Dataset *query : queries.prepared(BusyYear, BusyMonth))
                bench.serverTime(*query);
        });
    const overview::MonthOverview &shown = MonthOverviewWindow->Page->overview();
    printRow(QString("month overview (%1 entries, %2 workers, 4 charts)").arg(shown.figures.entries).arg(shown.figures.workers),
             f, "server's planning + execution of its 4 queries");
    const QString month = QString("'%1-%2-01'").arg(BusyYear).arg(BusyMonth);
    const int entries = bench
                            .scalar(QString("select (select count(*) from accounts_dep.smena where data >= %1 and data < "
                                            "%1::date + interval '1 month') + (select count(*) from accounts_dep.fatigue "
                                            "where d_date >= %1 and d_date < %1::date + interval '1 month' and id_o in "
                                            "(7777, 7778))")
                                        .arg(month))
                            .toInt();
    const qint64 hours = bench
                             .scalar(QString("select (select coalesce(sum(time), 0) from accounts_dep.smena where data >= %1 "
                                             "and data < %1::date + interval '1 month') + (select coalesce(sum(cnt), 0) from "
                                             "accounts_dep.fatigue where d_date >= %1 and d_date < %1::date + interval "
                                             "'1 month' and id_o in (7777, 7778))")
                                         .arg(month))
                             .toLongLong();
    check(shown.figures.entries == entries && shown.figures.hours == hours,
          QString("the overview counts the month's %1 entries and %2 hours").arg(entries).arg(hours));
}

int benchmark(int argc, char **argv)
{
    const QString database = argv[1], socket = argv[2];
    const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 5;
    // A fifth argument names the one row to time, for profiling a single path.
    const QString only = argc > 4 ? argv[4] : QString();
    auto wanted = [&](const char *row) { return only.isEmpty() || only == row; };
    const int watchers = qEnvironmentVariableIsSet("BENCH_WATCHERS") ? qEnvironmentVariableIntValue("BENCH_WATCHERS") : 30;
    const QStringList args{"tabel", database, socket};
    testing::AppHarness harness(args, {20991231, 235959});
    // The baselines write what the program's logins may not (a timesheet cleared by hand): the bench's own
    // connection is the administrator's.
    const BenchConnection bench(QString("DATABASE=%1;SERVER=%2;PORT=5432;UID=tabel_test;PWD=%3")
                                    .arg(database, socket, qEnvironmentVariable("TABEL_TEST_ADMIN_PASSWORD")));
    bool ran = false;
    harness.login(testing::accessCode("full2"), [&](TForm1 *journal) {
        ran = true;
        std::printf("| what | the program | side by side | ratio |\n|---|---|---|---|\n");
        // A switch takes milliseconds and its ratio swings with the machine's other work: more pairs.
        if (wanted("date"))
            journalDateSwitch(bench, journal, runs * 5);
        if (wanted("piecework"))
            pieceworkTimesheet(bench, runs);
        if (wanted("timesheet"))
            timeTimesheet(bench, runs);
        if (wanted("export"))
            timesheetExport(bench, harness, runs);
        if (wanted("report")) {
            detailedReport(bench, harness, runs);
            reportPreview(bench, std::max(1, runs / 2));
        }
        if (wanted("overview"))
            monthOverview(bench, runs);
        if (wanted("rebuild"))
            monthRebuild(bench, std::max(1, runs / 2));
        if (wanted("import"))
            importNotices(bench, runs);
        if (wanted("history"))
            historyWindow(bench, runs);
        if (wanted("live"))
            liveRereads(bench, database, socket, watchers, std::max(10, 2 * runs));
        if (wanted("pages"))
            reportPages(database, socket, runs);
    });
    for (const QString &error : harness.dialogs->errors)
        check(false, "the program showed an error: " + error);
    check(ran, "the journal opened after the login");
    return failures.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? argv[1] : QString();
    if (mode == "--bare-dialog") {
        QDialog dialog;
        QTimer::singleShot(0, &dialog, &QDialog::accept);
        return dialog.exec() == QDialog::Accepted ? 0 : 1;
    }
    if (mode == "--startup" && argc == 4) {
        // Up to the login window shown, as a workstation starts the program.
        platform::installRussianInterface(app);
        platform::installWorkstationLocale();
        platform::installWorkstationTimeZone();
        setCurrentBuildNumber({20991231, 235959});
        createScreens({"tabel", argv[2], argv[3]});
        // Looked at once the queued activation has run; exit, not quit, which would close the windows first.
        bool shown = false;
        QTimer::singleShot(0, &app, [&] {
            shown = Form23 && Form23->isVisible();
            QApplication::exit(0);
        });
        app.exec();
        destroyScreens();
        return shown ? 0 : 1;
    }
    if (mode == "--report-pdf" && argc == 7) {
        // As the command line runs it, with the build number the bench logs in with.
        platform::installWorkstationLocale();
        platform::installWorkstationTimeZone();
        setCurrentBuildNumber({20991231, 235959});
        QString said;
        QTextStream out(stdout), err(&said);
        const int code = printReportCommand({"tabel", "--report", "workers-detail", "--from", argv[4], "--to", argv[5], "--out",
                                             argv[6], "--code", testing::accessCode("full2"), argv[2], argv[3]},
                                            out, err);
        static const QRegularExpression pages(": (\\d+) стр\\.");
        std::fprintf(code == 0 ? stdout : stderr, "%s %.1f\n", qPrintable(pages.match(said).captured(1)),
                     statusMegabytes("VmHWM"));
        if (code != 0)
            std::fprintf(stderr, "%s", qPrintable(said));
        return code;
    }
    if (argc < 3 || mode.startsWith("--")) {
        std::fprintf(stderr, "usage: tabel_bench DATABASE SOCKETDIR [RUNS [ROW]] | --startup DATABASE SOCKETDIR | --bare-dialog\n");
        return 2;
    }
    try {
        return benchmark(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "tabel_bench: %s\n", e.what());
        return 1;
    }
}

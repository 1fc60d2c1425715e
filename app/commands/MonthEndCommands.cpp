#include "MonthEndCommands.h"

#include "AccessLogin.h"
#include "AccessRoles.h"
#include "BuildVersion.h"
#include "CommandOptions.h"
#include "CommandRun.h"
#include "Connection.h"
#include "DbError.h"
#include "LegacyImport.h"
#include "Messages.h"
#include "MonthOverview.h"
#include "MonthOverviewPage.h"
#include "MonthTimesheet.h"
#include "Office.h"
#include "Operations.h"
#include "PagePrint.h"
#include "PeriodReports.h"
#include "ProductionExport.h"
#include "ReportPrint.h"
#include "SchemaMigrations.h"
#include "Startup.h"
#include "Unit15.h"
#include "Unit16.h"
#include "Unit17.h"
#include "Unit20.h"
#include "Unit21.h"
#include "Unit6.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QScopeGuard>

#include <functional>
#include <memory>

namespace {

// The access code given with --code or in the environment, trimmed as the login window trims it.
QString commandCode(const CommandOptions &o)
{
    const QString typed = o.has("--code") ? o.value("--code") : qEnvironmentVariable(AccessCodeVariable);
    if (typed.isEmpty())
        throw CommandLineError(
            QString("Не указан код доступа: параметр --code или переменная окружения %1.").arg(AccessCodeVariable));
    return trimmedCode(typed);
}

// A command that writes runs at the primary only, whatever the command line asks.
CommandOptions writingCommandOptions(const QStringList &args, const QStringList &accepted)
{
    const CommandOptions o(args, accepted + QStringList{"--read-only"}, {"--read-only"});
    if (o.has("--read-only"))
        throw CommandLineError("Команда пишет в базу данных и выполняется только на основном сервере: --read-only "
                               "для нее не подходит.");
    return o;
}

void requireRole(bool allowed, const QString &what)
{
    if (!allowed)
        throw CommandFailure(QString("Код доступа не дает права: %1.").arg(what));
}

// The data module connected as a workstation connects, logged in with the access code as the login window
// logs in, once the schema and the build version guard have let this build work; the screens' code finds
// it through DataModule6. The role is what the database says the code's login may do. A reading command
// given --read-only takes a standby of the settings' list of servers when one answers, and writes nowhere.
class Workstation {
public:
    Workstation(const CommandOptions &o, QTextStream &err)
    {
        DataModule6 = &dm;
        const QString code = commandCode(o);
        const ServerChoice choice = o.has("--read-only") ? ServerChoice::PreferStandby : ServerChoice::Primary;
        try {
            dm.ADO_DB.setConnectionString(connectionString(o.positional(), choice));
            dm.ADO_DB.open();
            SchemaMigrations::requireCurrentSchema(dm.ADO_DB);
            role = logInWithCode(dm.ADO_DB, connectionSettings(o.positional()).accessLogins, code);
        } catch (const SchemaMigrations::SchemaOutdated &) {
            throw CommandFailure(SchemaMigrations::outdatedText());
        } catch (const platform::DbError &e) {
            throw CommandFailure("Подключение к БД отсутсвует!!! " + describeConnection(dm.ADO_DB.params()) + ": " +
                                 oneLine(e.serverText()));
        }
        if (role == Role::None)
            throw CommandFailure("Введены неверные данные.");
        if (storedVersionRefuses(dm, currentBuildNumber()))
            throw CommandFailure("Версия программы не соответсвует БД! Запустите программу через 5 мин.");
        if (dm.ADO_DB.atStandby())
            err << "Данные читаются с резервного сервера " << dm.ADO_DB.serverHost()
                << ": записи последних секунд могут в них ещё не попасть." << Qt::endl;
    }
    ~Workstation() { DataModule6 = nullptr; }
    Workstation(const Workstation &) = delete;
    Workstation &operator=(const Workstation &) = delete;

    TDataModule6 dm;
    Role role = Role::None;
};

// The printed reports, made as start-up makes them, over the workstation's connection.
struct PrintedReports {
    TForm15 timesheet;
    TForm16 byWorker;
    TForm17 byProduct;
    TForm20 detailedByWorker;
    TForm21 detailedByProduct;
};

// The file of --out, checked before any work is done.
QString outputFile(const CommandOptions &o)
{
    const QString path = o.required("--out");
    const QFileInfo info(path);
    QString why;
    if (info.isDir()) {
        why = "это папка";
    } else if (!info.absoluteDir().exists()) {
        why = "такой папки нет";
    } else {
        QFile file(path);
        const bool existed = file.exists();
        if (!file.open(QIODevice::Append))
            why = file.error() == QFileDevice::PermissionsError
                      ? "нет прав на запись"
                      : "система не дает создать его там (" + file.errorString() + ")";
        else if (!existed)
            file.remove();
    }
    if (!why.isEmpty())
        throw CommandLineError(QString("Файл %1 нельзя записать: %2.").arg(path, why));
    return info.absoluteFilePath();
}

CommandMonth requiredMonth(const CommandOptions &o)
{
    return commandMonth(o.required("--month"), "--month");
}

struct Period {
    QDate from;
    QDate to; // not included, as on the screen
};

// --from and --to, or --month for the whole month.
Period commandPeriod(const CommandOptions &o)
{
    if (o.has("--month")) {
        if (o.has("--from") || o.has("--to"))
            throw CommandLineError("Укажите либо --month, либо --from и --to.");
        const CommandMonth m = requiredMonth(o);
        return {timesheets::monthStart(m.year, m.month), timesheets::nextMonthStart(m.year, m.month)};
    }
    const Period p{commandDate(o.required("--from"), "--from"), commandDate(o.required("--to"), "--to")};
    if (p.to < p.from)
        throw CommandLineError(QString("Период кончается (%1) раньше, чем начинается (%2).")
                                   .arg(p.to.toString("dd.MM.yyyy"), p.from.toString("dd.MM.yyyy")));
    return p;
}

// The item of "Вид продукции" --kind names (all, finished, blanks), or -1 when none is named.
int commandProductKind(const CommandOptions &o)
{
    static const QStringList Kinds{"all", "finished", "blanks"};
    if (!o.has("--kind"))
        return -1;
    const int kind = int(Kinds.indexOf(o.value("--kind")));
    if (kind < 0)
        throw CommandLineError(
            QString("Параметр --kind: «%1» — пишите all, finished или blanks.").arg(o.value("--kind")));
    return kind;
}

// The product kind a role reports on: the one it is held to, which it cannot leave; otherwise its choice.
int productKindForRole(int asked, Role role)
{
    const int held = heldProductKind(role);
    if (held < 0)
        return asked < 0 ? 0 : asked;
    requireRole(asked < 0 || asked == held, "отчеты не только по готовой продукции");
    return held;
}

PeriodReport commandReport(const CommandOptions &o)
{
    static const QMap<QString, PeriodReport> Reports{{"workers", PeriodReport::ByWorker},
                                                     {"products", PeriodReport::ByProduct},
                                                     {"workers-detail", PeriodReport::DetailedByWorker},
                                                     {"products-detail", PeriodReport::DetailedByProduct}};
    const QString name = o.required("--report");
    if (!Reports.contains(name))
        throw CommandLineError(QString("Неизвестный отчет «%1»: пишите %2.").arg(name, Reports.keys().join(", ")));
    return Reports.value(name);
}

// A report written page by page as it is generated: one page held, whatever the period's length.
void writePdf(const platform::StreamedReport &report, const QString &path, QTextStream &err)
{
    int pages = 0;
    if (const QString failure = platform::writeReportPdf(report, path, &pages); !failure.isEmpty())
        throw CommandFailure("Отчет не сохранен: " + failure + ".");
    err << report.sheet.title << ": " << pages << " стр. в файле " << path << Qt::endl;
}

// A workbook export whose book goes into the named file instead of being opened for the user.
void exportInto(const QString &path, QTextStream &err, const std::function<bool()> &write)
{
    office::setSaveFile(path);
    const auto reset = qScopeGuard([] { office::setSaveFile({}); });
    if (write() && !office::savedPath().isEmpty())
        err << "Книга записана в файл " << path << Qt::endl;
}

// Export progress as the screens' buttons show it, every hundred rows and at the end.
std::function<void(int, int)> rowProgress(QTextStream &err)
{
    return [&err](int written, int total) {
        if (written == total || (written > 0 && written % 100 == 0))
            err << "Excel (" << written << " из " << total << ")" << Qt::endl;
    };
}

// Something of a month into the file of --out, for the roles allowed (what: what the others may not have).
int monthCommand(const QStringList &args, QTextStream &err, bool (*allowed)(Role), const QString &what,
                 const std::function<void(Workstation &, const CommandMonth &, const QString &path)> &work)
{
    return runCommand(err, [&] {
        const CommandOptions o(args, {"--month", "--out", "--code", "--read-only"}, {"--read-only"});
        const CommandMonth m = requiredMonth(o);
        const QString path = outputFile(o);
        Workstation w(o, err);
        requireRole(allowed(w.role), what);
        work(w, m, path);
        return 0;
    });
}

// A month's timesheet into the file of --out: as the menu "Табель", for full access only.
int timesheetCommand(const QStringList &args, QTextStream &err,
                     const std::function<void(Workstation &, const CommandMonth &, const QString &path)> &work)
{
    return monthCommand(args, err, mayUseTimesheetsAndReferenceBooks, "табель", work);
}

} // namespace

int printVersion(const QStringList &, QTextStream &out, QTextStream &)
{
    const BuildNumber build = currentBuildNumber();
    out << "Табель (build: " << build.date << "." << build.time << ")" << Qt::endl;
    out << "Схема базы данных: версия " << SchemaMigrations::requiredVersion() << Qt::endl;
    return 0;
}

int rebuildMonthCommand(const QStringList &args, QTextStream &, QTextStream &err)
{
    return runCommand(err, [&] {
        const CommandOptions o = writingCommandOptions(args, {"--month", "--code"});
        const CommandMonth m = requiredMonth(o);
        Workstation w(o, err);
        requireRole(mayUseTimesheetsAndReferenceBooks(w.role), "перестроение табеля");
        const QString month = timesheets::monthTitle(m.year, m.month);
        const int written = timesheets::rebuildMonth(w.dm, m.month, m.year, [&](int done, int steps) {
            err << "Перестроение табеля, " << month << ": " << done << " из " << steps << Qt::endl;
        });
        err << timesheets::rebuildNote(m.year, m.month, written) << Qt::endl;
        return 0;
    });
}

int printReportCommand(const QStringList &args, QTextStream &, QTextStream &err)
{
    return runCommand(err, [&] {
        const CommandOptions o(args, {"--report", "--from", "--to", "--month", "--kind", "--out", "--code", "--read-only"},
                               {"--read-only"});
        const PeriodReport which = commandReport(o);
        const Period period = commandPeriod(o);
        const int asked = commandProductKind(o);
        const QString path = outputFile(o);
        Workstation w(o, err);
        requireRole(which == PeriodReport::DetailedByProduct ? mayRunDetailedProductReport(w.role)
                                                              : mayUseAllReports(w.role),
                    "этот отчет");
        const int kind = productKindForRole(asked, w.role);
        PrintedReports reports;
        writePdf(streamPeriodReport(which, period.from, period.to, kind), path, err);
        return 0;
    });
}

int printOverviewCommand(const QStringList &args, QTextStream &, QTextStream &err)
{
    return monthCommand(args, err, mayOpenMonthOverview, "сводка месяца",
                        [&err](Workstation &w, const CommandMonth &m, const QString &path) {
                            overview::MonthOverviewQueries queries(w.dm.ADO_DB);
                            const platform::PaintedPage page = overviewPaintedPage(queries.read(m.year, m.month));
                            if (const QString failure = platform::writePagePdf(page, path); !failure.isEmpty())
                                throw CommandFailure("Сводка не сохранена: " + failure + ".");
                            err << page.title << ": 1 стр. в файле " << path << Qt::endl;
                        });
}

int printTimesheetCommand(const QStringList &args, QTextStream &, QTextStream &err)
{
    return timesheetCommand(args, err, [&err](Workstation &, const CommandMonth &m, const QString &path) {
        PrintedReports reports;
        writePdf(reports.timesheet.streamMonth(m.month, m.year), path, err);
    });
}

int exportTimesheetCommand(const QStringList &args, QTextStream &, QTextStream &err)
{
    return timesheetCommand(args, err, [&err](Workstation &w, const CommandMonth &m, const QString &path) {
        exportInto(path, err, [&] {
            return timesheets::exportMonthSummary(w.dm, m.month, m.year, timesheets::monthTitle(m.year, m.month),
                                                  rowProgress(err));
        });
    });
}

int exportProductionCommand(const QStringList &args, QTextStream &, QTextStream &err)
{
    return runCommand(err, [&] {
        const CommandOptions o(args, {"--from", "--to", "--month", "--kind", "--out", "--code", "--read-only"},
                               {"--read-only"});
        const Period period = commandPeriod(o);
        const int asked = commandProductKind(o);
        const QString path = outputFile(o);
        Workstation w(o, err);
        requireRole(mayUseAllReports(w.role), "сводка продукции в Excel");
        const int kind = productKindForRole(asked, w.role);
        platform::Dataset XLS_Rep(w.dm.ADO_DB, sql::ProductionSummary);
        XLS_Rep.setParam("data1", period.from);
        XLS_Rep.setParam("data2", period.to);
        applyProductKindFilter(XLS_Rep, kind);
        exportInto(path, err, [&] { return exportProductionSummary(XLS_Rep, rowProgress(err)); });
        return 0;
    });
}

int exportPricesCommand(const QStringList &args, QTextStream &, QTextStream &err)
{
    return runCommand(err, [&] {
        const CommandOptions o(args, {"--out", "--code", "--read-only"}, {"--read-only"});
        const QString path = outputFile(o);
        Workstation w(o, err);
        requireRole(mayUseTimesheetsAndReferenceBooks(w.role), "прайс-лист");
        platform::Dataset XLS_Rep(w.dm.ADO_DB, sql::XLS_Rep);
        exportInto(path, err, [&] { return exportPriceList(XLS_Rep); });
        return 0;
    });
}

int importLegacyCommand(const QStringList &args, QTextStream &, QTextStream &err)
{
    return runCommand(err, [&] {
        // It empties and refills what people are paid from: only with the full-access code.
        const CommandOptions o = writingCommandOptions(args, {"--code"});
        Workstation w(o, err);
        requireRole(mayImportLegacyData(w.role), "перенос данных прежней базы");
        return LegacyImport::runInConsole(w.dm.ADO_DB, err, err);
    });
}

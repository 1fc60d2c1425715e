#include "MonthEndCommands.h"

#include "AccessRoles.h"
#include "BuildVersion.h"
#include "CommandOptions.h"
#include "DbError.h"
#include "LegacyImport.h"
#include "Messages.h"
#include "MonthTimesheet.h"
#include "Office.h"
#include "Operations.h"
#include "PeriodReports.h"
#include "ProductionExport.h"
#include "ReportPrint.h"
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

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

// A command that ran but could not do its work; the text says why.
class CommandFailure : public CommandError {
public:
    using CommandError::CommandError;
};

QString oneLine(const QString &text)
{
    return text.simplified();
}

// The server's message without the lines about where in the database it arose.
QString serverMessage(const platform::DbError &e)
{
    return oneLine(e.serverText().section('\n', 0, 0));
}

// What the screens' code shows in message boxes: errors are kept as the command's reason to fail, other
// messages go to the error stream. A question is answered No: a command does nothing that asks first.
class ConsoleMessages : public platform::MessageBackend {
public:
    explicit ConsoleMessages(QTextStream &err) : err_(err) {}

    MsgAnswer messageBox(const QString &text, const QString &, MsgIcon icon, MsgButtons buttons) override
    {
        if (icon == MsgIcon::Error)
            showError(text);
        else
            err_ << oneLine(text) << Qt::endl;
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
    }
    void showError(const QString &text) override { errors_ << oneLine(text); }

    QString errors() const { return errors_.join(" "); }

private:
    QTextStream &err_;
    QStringList errors_;
};

// Runs a command's work: every way it can fail ends as one line on the error stream and an exit code.
int runCommand(QTextStream &err, const std::function<int()> &work)
{
    const auto messages = std::make_shared<ConsoleMessages>(err);
    const auto previous = platform::setMessageBackend(messages);
    const auto restore = qScopeGuard([&previous] { platform::setMessageBackend(previous); });
    QString failure;
    try {
        const int code = work();
        if (messages->errors().isEmpty())
            return code;
        failure = messages->errors();
    } catch (const CommandLineError &e) {
        err << e.text() << Qt::endl;
        return 2;
    } catch (const CommandFailure &e) {
        failure = e.text();
    } catch (const platform::DbError &e) {
        // The database's own refusal (a closed month, a lock) is the reason the user needs.
        failure = serverMessage(e);
    } catch (const std::exception &e) {
        failure = oneLine(QString::fromUtf8(e.what()));
    }
    err << failure << Qt::endl;
    return 1;
}

// The role of the access code given with --code or in the environment, as the login window decides it.
Role commandRole(const CommandOptions &o)
{
    const QString typed = o.has("--code") ? o.value("--code") : qEnvironmentVariable(AccessCodeVariable);
    if (typed.isEmpty())
        throw CommandLineError(
            QString("Не указан код доступа: параметр --code или переменная окружения %1.").arg(AccessCodeVariable));
    const Role role = roleForCode(trimmedCode(typed));
    if (role == Role::None)
        throw CommandFailure("Введены неверные данные.");
    return role;
}

void requireRole(bool allowed, const QString &what)
{
    if (!allowed)
        throw CommandFailure(QString("Код доступа не дает права: %1.").arg(what));
}

// The data module connected as a workstation connects, once the build version guard has let this build
// work; the screens' code finds it through DataModule6. The database learns the role, as at the login:
// it records it with every change and refuses what the role may not do.
class Workstation {
public:
    Workstation(const CommandOptions &o, Role role)
    {
        DataModule6 = &dm;
        if (role != Role::None)
            dm.ADO_DB.setSessionSetting("tabel.role", sessionRoleName(role));
        try {
            dm.ADO_DB.setConnectionString(connectionString(o.positional()));
            dm.ADO_DB.open();
        } catch (const platform::DbError &e) {
            throw CommandFailure("Подключение к БД отсутсвует!!! " + serverMessage(e));
        }
        if (storedVersionRefuses(dm, currentBuildNumber()))
            throw CommandFailure("Версия программы не соответсвует БД! Запустите программу через 5 мин.");
    }
    ~Workstation() { DataModule6 = nullptr; }
    Workstation(const Workstation &) = delete;
    Workstation &operator=(const Workstation &) = delete;

    TDataModule6 dm;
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

void writePdf(const platform::ReportDocument &document, const QString &path, QTextStream &err)
{
    if (const QString failure = platform::writeReportPdf(document, path); !failure.isEmpty())
        throw CommandFailure("Отчет не сохранен: " + failure + ".");
    err << document.title << ": " << document.pages.size() << " стр. в файле " << path << Qt::endl;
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

// A month's timesheet into the file of --out: as the menu "Табель", for full access only.
int timesheetCommand(const QStringList &args, QTextStream &err,
                     const std::function<void(Workstation &, const CommandMonth &, const QString &path)> &work)
{
    return runCommand(err, [&] {
        const CommandOptions o(args, {"--month", "--out", "--code"});
        const CommandMonth m = requiredMonth(o);
        const QString path = outputFile(o);
        const Role role = commandRole(o);
        requireRole(mayUseTimesheetsAndReferenceBooks(role), "табель");
        Workstation w(o, role);
        work(w, m, path);
        return 0;
    });
}

} // namespace

int printVersion(const QStringList &, QTextStream &out, QTextStream &)
{
    const BuildNumber build = currentBuildNumber();
    out << "Табель (build: " << build.date << "." << build.time << ")" << Qt::endl;
    return 0;
}

int rebuildMonthCommand(const QStringList &args, QTextStream &, QTextStream &err)
{
    return runCommand(err, [&] {
        const CommandOptions o(args, {"--month", "--code"});
        const CommandMonth m = requiredMonth(o);
        const Role role = commandRole(o);
        requireRole(mayUseTimesheetsAndReferenceBooks(role), "перестроение табеля");
        Workstation w(o, role);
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
        const CommandOptions o(args, {"--report", "--from", "--to", "--month", "--kind", "--out", "--code"});
        const PeriodReport which = commandReport(o);
        const Period period = commandPeriod(o);
        const int asked = commandProductKind(o);
        const QString path = outputFile(o);
        const Role role = commandRole(o);
        requireRole(which == PeriodReport::DetailedByProduct ? mayRunDetailedProductReport(role)
                                                              : mayUseAllReports(role),
                    "этот отчет");
        const int kind = productKindForRole(asked, role);
        Workstation w(o, role);
        PrintedReports reports;
        writePdf(preparePeriodReport(which, period.from, period.to, kind), path, err);
        return 0;
    });
}

int printTimesheetCommand(const QStringList &args, QTextStream &, QTextStream &err)
{
    return timesheetCommand(args, err, [&err](Workstation &, const CommandMonth &m, const QString &path) {
        PrintedReports reports;
        writePdf(reports.timesheet.prepareMonth(m.month, m.year), path, err);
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
        const CommandOptions o(args, {"--from", "--to", "--month", "--kind", "--out", "--code"});
        const Period period = commandPeriod(o);
        const int asked = commandProductKind(o);
        const QString path = outputFile(o);
        const Role role = commandRole(o);
        requireRole(mayUseAllReports(role), "сводка продукции в Excel");
        const int kind = productKindForRole(asked, role);
        Workstation w(o, role);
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
        const CommandOptions o(args, {"--out", "--code"});
        const QString path = outputFile(o);
        const Role role = commandRole(o);
        requireRole(mayUseTimesheetsAndReferenceBooks(role), "прайс-лист");
        Workstation w(o, role);
        platform::Dataset XLS_Rep(w.dm.ADO_DB, sql::XLS_Rep);
        exportInto(path, err, [&] { return exportPriceList(XLS_Rep); });
        return 0;
    });
}

int importLegacyCommand(const QStringList &args, QTextStream &, QTextStream &err)
{
    return runCommand(err, [&] {
        // It empties and refills what people are paid from: only with the full-access code.
        const CommandOptions o(args, {"--code"});
        const Role role = commandRole(o);
        requireRole(mayImportLegacyData(role), "перенос данных прежней базы");
        Workstation w(o, role);
        return LegacyImport::runInConsole(w.dm.ADO_DB, err, err);
    });
}

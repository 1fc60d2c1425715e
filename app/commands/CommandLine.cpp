/*
 * Dispatches the windowless commands. runCommandLine sets up an offscreen widget application that
 * prints only critical and fatal toolkit messages, with the workstation's locale and time zone. It
 * then removes the option from the arguments and calls the matching entry of Commands with the
 * rest. --help prints the usage to stdout; an unknown option prints it to stderr and returns 2.
 * The usage lists each option from the same table, so an entry added there appears in it without
 * further change.
 */
#include "CommandLine.h"

#include "DatabaseCommands.h"
#include "Locale.h"
#include "MonthEndCommands.h"

#include <QApplication>

namespace {

// Each entry pairs an option with its usage fragments and the function that runs it. The order
// here is the order of the lines in the usage text.
const CommandLineCommand Commands[] = {
    {"--version", "", "номер сборки, по которому БД допускает программу к работе, и нужная ей версия схемы БД",
     printVersion},
    {"--check-database", "[база сервер]",
     "доступна ли БД, какая у неё версия схемы и допускает ли она эту сборку (код возврата 0 или 1)",
     checkDatabaseCommand},
    {"--upgrade-database", "[--dry-run] [база сервер]",
     "обновить схему БД (--dry-run: только перечислить); от имени администратора БД", upgradeDatabaseCommand},
    {"--set-code", "РОЛЬ [база сервер]",
     "сменить код доступа роли (reporting, foreman, warehouse, full, full2); от имени администратора БД",
     setCodeCommand},
    {"--rebuild-month", "--month МЕСЯЦ [база сервер]", "перестроить табель месяца по журналу", rebuildMonthCommand},
    {"--print-report", "--report ОТЧЕТ ПЕРИОД [--kind ВИД] --out ФАЙЛ.pdf [база сервер]",
     "отчет за период в PDF", printReportCommand},
    {"--print-overview", "--month МЕСЯЦ --out ФАЙЛ.pdf [база сервер]", "сводка месяца (цифры и графики) в PDF",
     printOverviewCommand},
    {"--print-timesheet", "--month МЕСЯЦ --out ФАЙЛ.pdf [база сервер]", "табель месяца в PDF", printTimesheetCommand},
    {"--export-timesheet", "--month МЕСЯЦ --out ФАЙЛ.xlsx [база сервер]", "сводный табель месяца в Excel",
     exportTimesheetCommand},
    {"--export-production", "ПЕРИОД [--kind ВИД] --out ФАЙЛ.xlsx [база сервер]", "сводка по продукции в Excel",
     exportProductionCommand},
    {"--export-prices", "--out ФАЙЛ.xlsx [база сервер]", "прайс-лист операций в Excel", exportPricesCommand},
    {"--import-legacy", "[база сервер]",
     "перенести данные прежней базы (источники данных ODBC «Tabel» и «Tabel_PgSQL»)", importLegacyCommand},
};

void printUsage(QTextStream &stream)
{
    stream << "Запуск: tabel [база сервер]" << Qt::endl;
    for (const CommandLineCommand &c : Commands)
        stream << "       tabel " << c.option << " " << c.arguments << " — " << c.purpose << Qt::endl;
    // After the per-command lines comes text shared by all commands: how the access code is given,
    // the report, period, date, month and kind formats, and the meaning of the exit codes.
    stream << R"(
Команды работают без окон. Код доступа: --code КОД или переменная окружения )"
           << AccessCodeVariable << R"(;
команда разрешена тем же ролям, что и на экране; перенос данных прежней базы — только с полным доступом.
ОТЧЕТ: workers (по рабочим), products (по продукции), workers-detail, products-detail (детальные).
ПЕРИОД: --from ДАТА --to ДАТА или --month МЕСЯЦ. Дата --to в период не входит (как на экране отчетов):
отчет за март — --from 01.03.2024 --to 01.04.2024.
ДАТА: ДД.ММ.ГГГГ или ГГГГ-ММ-ДД; МЕСЯЦ: ММ.ГГГГ или ГГГГ-ММ.
ВИД продукции: all (все, по умолчанию), finished (готовая продукция), blanks (заготовки).
Ход работы и причина отказа пишутся в поток ошибок. Код возврата: 0 — сделано, 1 — не сделано,
2 — ошибка в командной строке.)"
           << Qt::endl;
}

} // namespace

bool isCommandLineCommand(int argc, char *argv[])
{
    // Any first argument beginning with "--" counts, unknown ones included. A mistyped option
    // therefore reaches runCommandLine and gets exit code 2 instead of being taken as a database
    // name.
    return argc > 1 && QByteArray(argv[1]).startsWith("--");
}

int runCommandLine(int argc, char *argv[])
{
    // Reports are painted and fonts measured without a display: no command ever shows a window. The
    // overview's charts are widgets, painted without being shown, so the application is a widget one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The error stream carries the command's progress and its reason to fail, not the toolkit's notes on
    // the environment (a cron job has no XDG_RUNTIME_DIR).
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        // Debug, info and warning messages are dropped; only critical and fatal ones reach stderr.
        if (type == QtCriticalMsg || type == QtFatalMsg)
            QTextStream(stderr) << text << Qt::endl;
    });
    // The application is created after qputenv, so the offscreen platform is in effect when it
    // starts.
    QApplication app(argc, argv);
    platform::installWorkstationLocale();
    platform::installWorkstationTimeZone();
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    // Removing the option leaves args[0] as the program name, followed by the command's own
    // arguments, as CommandLineCommand::run expects.
    const QString option = args.takeAt(1);
    if (option == "--help") {
        printUsage(out);
        return 0;
    }
    for (const CommandLineCommand &c : Commands) {
        if (option == c.option)
            return c.run(args, out, err);
    }
    err << "Неизвестный параметр " << option << Qt::endl;
    printUsage(err);
    // 2: the command line is wrong, as opposed to 1 for a command that failed.
    return 2;
}

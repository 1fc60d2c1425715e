/*
 * Dispatches command-line options through the Commands table, which here holds only the legacy
 * import. runCommandLine removes the option from the arguments and passes the rest to the matching
 * entry's function, whose result is the exit code. --help prints the usage, and an unknown option
 * prints it to the error stream.
 */
#include "CommandLine.h"

#include "Connection.h"
#include "DbError.h"
#include "LegacyImport.h"
#include "Startup.h"

#include <QCoreApplication>

namespace {

// The legacy import; the journal is read from the database the program works with, named as for the
// windows: tabel --import-legacy [database server].
int importLegacy(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // A failed open is caught, so the command ends with the server's reason and exit code 1
    // instead of an uncaught exception, and the import never runs.
    platform::Connection main("ADO_DB");
    main.setConnectionString(connectionString(args));
    try {
        main.open();
    } catch (const platform::DbError &e) {
        err << "Подключение к БД отсутсвует!!!\n" << e.serverText() << Qt::endl;
        return 1;
    }
    return LegacyImport::runInConsole(main, out, err);
}

const CommandLineCommand Commands[] = {
    {"--import-legacy", "[база сервер]",
     "перенести данные прежней базы (источники данных ODBC «Tabel» и «Tabel_PgSQL»)", importLegacy},
};

void printUsage(QTextStream &stream)
{
    stream << "Запуск: tabel [база сервер]" << Qt::endl;
    for (const CommandLineCommand &c : Commands)
        stream << "       tabel " << c.option << " " << c.arguments << " — " << c.purpose << Qt::endl;
}

} // namespace

bool isCommandLineCommand(int argc, char *argv[])
{
    return argc > 1 && QByteArray(argv[1]).startsWith("--");
}

int runCommandLine(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    // isCommandLineCommand has already ensured that index 1 exists. Removing the option leaves
    // args[0] as the program name, followed by the command's own arguments, as run expects.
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
    // Exit code 2 marks a wrong command line, distinct from 1 for a command that ran and failed.
    return 2;
}

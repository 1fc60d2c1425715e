// Commands the program runs from the command line instead of opening its windows: "tabel --OPTION ...".
// They never create a window, so they run where there is no display.
#pragma once

#include <QStringList>
#include <QTextStream>

struct CommandLineCommand {
    const char *option;    // "--import-legacy"
    const char *arguments; // how the arguments after the option are written, for the usage text
    const char *purpose;   // one line for the usage text
    // Runs with the command line minus the option (args[0] the program); returns the exit code.
    int (*run)(const QStringList &args, QTextStream &out, QTextStream &err);
};

// Whether the command line names a command (its first argument starts with "--") rather than a database.
bool isCommandLineCommand(int argc, char *argv[]);

// Runs the command the command line names; an unknown one prints the usage. Returns the exit code:
// 0 done, 1 the command failed, 2 the command line is wrong.
int runCommandLine(int argc, char *argv[]);

// How every command runs: its failures as one line on the error stream and an exit code (0 done, 1 failed,
// 2 the command line is wrong).
#pragma once

#include "CommandOptions.h"

#include <QTextStream>
#include <functional>

namespace platform {
class DbError;
}

// A command that ran but could not do its work; the text says why.
class CommandFailure : public CommandError {
public:
    using CommandError::CommandError;
};

QString oneLine(const QString &text);
// The server's message without the lines about where in the database it arose.
QString serverMessage(const platform::DbError &e);

// Runs a command's work; message boxes of the code it runs become lines of the error stream (a question is
// answered No: a command does nothing that asks first), and an error shown is the command's failure.
int runCommand(QTextStream &err, const std::function<int()> &work);

// Programs the tests run as a user's shell would: the program itself from the command line, and pdftotext.
#pragma once

#include <QProcessEnvironment>
#include <QStringList>

namespace testing {

// What a program run from the command line gave back.
struct Outcome {
    int exitCode = -1; // -1 when it crashed or did not end in time
    QString out;
    QString err;
    // The reason of a failure: the last line of the error stream.
    QString reason() const { return err.trimmed().split('\n').last(); }
};

// Runs the program with no display at all (none of the display variables of env) and waits up to two minutes.
Outcome runWithoutDisplay(const QString &program, const QStringList &arguments,
                          QProcessEnvironment env = QProcessEnvironment::systemEnvironment());

// The text of a PDF laid out as on its pages, the pages parted by form feeds; empty when pdftotext failed.
QString pdfText(const QString &pdf);

} // namespace testing

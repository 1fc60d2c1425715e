/*
 * Runs outside programs and collects what they print: the program under test with every display
 * variable taken out of its environment, and pdftotext.
 */
#include "CommandLine.h"

#include <QProcess>

namespace testing {

Outcome runWithoutDisplay(const QString &program, const QStringList &arguments, QProcessEnvironment env)
{
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    p.waitForFinished(120000);
    // Both streams are read only after the wait and decoded whole as UTF-8.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString pdfText(const QString &pdf)
{
    QProcess tool;
    // The trailing "-" makes pdftotext write the text to standard output instead of a file.
    tool.start("pdftotext", {"-layout", pdf, "-"});
    tool.waitForFinished(60000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

} // namespace testing

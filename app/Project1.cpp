// Entry point: creates every window once, in a fixed order, and runs the message loop.
#include "BuildVersion.h"
#include "CommandLine.h"
#include "Locale.h"
#include "Messages.h"
#include "Program.h"
#include "QtDialogs.h"
#include "Screens.h"
#include "WindowMemory.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    setCurrentBuildNumber(stampedBuildNumber());
    // Checked before any window exists: a command needs no display.
    if (isCommandLineCommand(argc, argv))
        return runCommandLine(argc, argv);
    QApplication app(argc, argv);
    platform::installRussianInterface(app);
    platform::installWorkstationLocale();
    platform::installWorkstationTimeZone();
    platform::setMessageBackend(std::make_shared<platform::QtMessageBackend>());
    platform::Program::setTerminateHandler([] {
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    });
    platform::WindowMemory::install(platform::WindowMemory::defaultFile());
    try {
        createScreens(app.arguments());
        if (platform::Program::terminationRequested())
            return 0;
        app.exec();
    } catch (const std::exception &e) {
        platform::showError(QString::fromUtf8(e.what()));
    } catch (...) {
        platform::showError(QString());
    }
    return 0;
}

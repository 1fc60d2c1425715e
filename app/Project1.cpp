// Entry point: creates every window once, in a fixed order, and runs the message loop.
#include "BuildVersion.h"
#include "Messages.h"
#include "Program.h"
#include "QtDialogs.h"
#include "Screens.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Табель");
    platform::installRussianTranslations(app);
    // Numbers read as the workstation writes them, without thousands separators.
    QLocale workstation = QLocale::system();
    workstation.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(workstation);
    platform::setMessageBackend(std::make_shared<platform::QtMessageBackend>());
    platform::Program::setTerminateHandler([] {
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    });
    setCurrentBuildNumber(stampedBuildNumber());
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

/*
 * Sets up the process-wide state screen tests rely on and takes it down again: the Russian
 * interface, scripted dialogs, an end of the program that only sets a flag, an export folder of
 * the harness's own, and a workbook opener that just records paths. The destructor destroys
 * screens newest first, clears the shared data module pointer only when this harness set it, and
 * resets the clock, opener, folder and dialogs.
 */
#include "ScreenHarness.h"

#include "Clock.h"
#include "Office.h"
#include "Program.h"
#include "QtDialogs.h"
#include "Unit6.h"

#include <QApplication>
#include <QWidget>

namespace testing {

ScreenHarness::ScreenHarness()
{
    platform::installRussianInterface(*qApp);
    dialogs = ScriptedDialogs::install();
    platform::Program::resetTermination();
    // An empty handler keeps a requested end from closing the test process; ended() reads the flag
    // instead.
    platform::Program::setTerminateHandler([] {});
    office::setExportFolder(exports_.path());
    office::setWorkbookOpener([this](const QString &path) {
        openedWorkbooks << path;
        return true;
    });
}

ScreenHarness::ScreenHarness(const TestDatabase &db) : ScreenHarness()
{
    dataModule_ = db.connectedDataModule();
    DataModule6 = dataModule_.get();
}

ScreenHarness::~ScreenHarness()
{
    // pop_back destroys the screen created last first, so earlier screens outlive later ones.
    while (!screens_.empty())
        screens_.pop_back();
    if (dataModule_) {
        dataModule_.reset();
        DataModule6 = nullptr;
    }
    platform::Program::resetTermination();
    platform::Clock::set({});
    office::setWorkbookOpener(nullptr);
    office::setExportFolder({});
    dialogs.reset();
}

bool ScreenHarness::ended() const
{
    return platform::Program::terminationRequested();
}

} // namespace testing

#include "AppHarness.h"

#include "Clock.h"
#include "Office.h"
#include "Program.h"
#include "QtDialogs.h"
#include "Screens.h"
#include "Unit1.h"
#include "Unit23.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace testing {

AppHarness::AppHarness(const TestDatabase &db, BuildNumber build)
{
    start(db.programArgs(), build);
}

AppHarness::AppHarness(const QStringList &args, BuildNumber build)
{
    start(args, build);
}

void AppHarness::start(const QStringList &args, BuildNumber build)
{
    platform::installRussianInterface(*qApp);
    dialogs = platform::ScriptedDialogs::install();
    platform::Program::resetTermination();
    platform::Program::setTerminateHandler([] {});
    setCurrentBuildNumber(build);
    office::setExportFolder(exports_.path());
    office::setWorkbookOpener([this](const QString &path) {
        openedWorkbooks << path;
        return true;
    });
    createScreens(args);
    // Let the login window's activation (the build guard, the caption) run.
    QApplication::processEvents();
}

AppHarness::~AppHarness()
{
    destroyScreens();
    platform::Program::resetTermination();
    platform::Clock::set({});
    office::setWorkbookOpener(nullptr);
    office::setExportFolder({});
    dialogs.reset();
}

bool AppHarness::ended() const
{
    return platform::Program::terminationRequested();
}

void AppHarness::login(const QString &code, std::function<void(TForm1 *)> whileJournalShown)
{
    if (whileJournalShown)
        dialogs->onModal<TForm1>(whileJournalShown);
    Form23->Edit1->clear();
    typeText(Form23->Edit1, code);
    QTest::mouseClick(Form23->Button1, Qt::LeftButton);
}

void typeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

} // namespace testing

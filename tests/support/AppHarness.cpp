#include "AppHarness.h"

#include "AccessCodes.h"

#include "AccessRoles.h"
#include "Connection.h"
#include "Locale.h"
#include "Screens.h"
#include "ScreenTesting.h"
#include "Unit1.h"
#include "Unit23.h"
#include "Unit5.h"
#include "Unit6.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace testing {

AppHarness::AppHarness(const TestDatabase &db, BuildNumber build) : AppHarness(db.programArgs(), build)
{
}

AppHarness::AppHarness(const QStringList &args, BuildNumber build)
{
    setCurrentBuildNumber(build);
    platform::installWorkstationTimeZone();
    createScreens(args);
    // Let the login window's activation (the build guard, the caption) run.
    QApplication::processEvents();
    // A screen a test opens without going through the login window works as full access does; the login
    // window, when a test uses it, logs in anew with the code it is given.
    if (!ended() && DataModule6 && DataModule6->ADO_DB.isOpen())
        DataModule6->ADO_DB.openAs(accessLogin("full2"), accessCode("full2"));
}

AppHarness::~AppHarness()
{
    destroyScreens();
}

void AppHarness::login(const QString &code, std::function<void(TForm1 *)> whileJournalShown)
{
    if (whileJournalShown)
        dialogs->onModal<TForm1>(whileJournalShown);
    setBox(Form23->Edit1, code);
    click(Form23->Button1);
}

void inJournal(AppHarness &app, std::function<void(TForm1 *)> script)
{
    app.login(accessCode("full2"), std::move(script));
}

void queueWorkerPick(ScreenHarness &app, int worker, WorkerPicker picker)
{
    app.dialogs->onModal<TForm5>([worker, picker](TForm5 *list) {
        QCOMPARE(list->Tag, int(picker));
        QCOMPARE(list->Button2->text(), QString("Выбрать"));
        QVERIFY(DataModule6->Workers.locate("id", worker));
        click(list->Button2);
    });
}

} // namespace testing

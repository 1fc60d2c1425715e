// Starts the program's windows on a test database, with scripted dialogs and an observed program end.
#pragma once

#include "BuildVersion.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include <QTemporaryDir>
#include <memory>

class TForm1;
class QWidget;

namespace testing {

class AppHarness {
public:
    // The program as started with args (by default on db); the build number as given.
    explicit AppHarness(const TestDatabase &db, BuildNumber build = {20240215, 71440});
    AppHarness(const QStringList &args, BuildNumber build);
    ~AppHarness();
    AppHarness(const AppHarness &) = delete;
    AppHarness &operator=(const AppHarness &) = delete;

    std::shared_ptr<platform::ScriptedDialogs> dialogs;
    bool ended() const;
    // Workbooks the program showed to the user (saved into a folder of the test's own, never opened).
    QStringList openedWorkbooks;

    // Types the code into the login window and presses "Вход"; the journal's script runs while it is shown.
    void login(const QString &code, std::function<void(TForm1 *)> whileJournalShown = {});

private:
    QTemporaryDir exports_;
    void start(const QStringList &args, BuildNumber build);
};

// Types text one character at a time (works for Cyrillic, unlike keyClicks).
void typeText(QWidget *w, const QString &text);

} // namespace testing

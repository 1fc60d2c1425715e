// The whole program on a test database: its start, every window, the login and the journal.
#pragma once

#include "BuildVersion.h"
#include "ScreenHarness.h"

#include <functional>

class TForm1;

namespace testing {

// Starts the program's windows as the program starts them, with the screen harness's dialogs and folders.
class AppHarness : public ScreenHarness {
public:
    // The program as started with args (by default on db); the build number as given.
    explicit AppHarness(const TestDatabase &db, BuildNumber build = {20240215, 71440});
    AppHarness(const QStringList &args, BuildNumber build);
    ~AppHarness() override;

    // Types the code into the login window and presses "Вход"; the journal's script runs while it is shown.
    void login(const QString &code, std::function<void(TForm1 *)> whileJournalShown = {});
};

// Logs in with full access and runs script while the journal is shown.
void inJournal(AppHarness &app, std::function<void(TForm1 *)> script);

// Who opens the worker picker, as the list's Tag tells.
enum class WorkerPicker { ForShiftEntry = 1, ForMaintenance = 24 };
// Answers the next worker picker, which picker must be opening, with the worker's row and "Выбрать".
void queueWorkerPick(ScreenHarness &app, int worker, WorkerPicker picker);

} // namespace testing

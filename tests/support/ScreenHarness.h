// Screens on a test database without the program around them: scripted dialogs, workbooks kept from the desktop,
// and the screens a test creates itself.
#pragma once

#include "ScreenTesting.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TDataModule6;

namespace testing {

// Scripted dialogs in the toolkit's Russian, workbooks saved into a folder of the test's own and never opened,
// an end of the program that is only noted; today's date is the real one again when the harness goes.
class ScreenHarness {
public:
    // With the shared data module connected to db, as the journal connects it at the program's start.
    explicit ScreenHarness(const TestDatabase &db);
    virtual ~ScreenHarness();
    ScreenHarness(const ScreenHarness &) = delete;
    ScreenHarness &operator=(const ScreenHarness &) = delete;

    std::shared_ptr<ScriptedDialogs> dialogs;
    // Workbooks the program showed to the user, in order.
    QStringList openedWorkbooks;
    // The program asked to end.
    bool ended() const;

    // Creates the screens, hidden, as the program does at its start; they go, last first, with the harness.
    template <typename... F>
    void addScreens()
    {
        (screens_.emplace_back(new F), ...);
    }

protected:
    // Without a data module: the whole program connects its own.
    ScreenHarness();

private:
    QTemporaryDir exports_;
    std::unique_ptr<TDataModule6> dataModule_;
    std::vector<std::unique_ptr<QWidget>> screens_;
};

// Runs script while the modal screen F that open() shows is up.
template <typename F>
void whileShown(ScreenHarness &app, const std::function<void()> &open, std::function<void(F *)> script)
{
    app.dialogs->onModal<F>(std::move(script));
    open();
}

} // namespace testing

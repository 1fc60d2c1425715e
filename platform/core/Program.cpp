/*
 * Records a termination request in a process-wide flag, then runs a replaceable handler that by
 * default exits the Qt event loop with code 0.
 */
#include "Program.h"

#include <QCoreApplication>

namespace platform::Program {

namespace {
bool requested = false;
std::function<void()> &handler()
{
    static std::function<void()> h = [] { QCoreApplication::exit(0); };
    return h;
}
} // namespace

void terminate()
{
    requested = true;
    handler()();
}

bool terminationRequested()
{
    return requested;
}

void setTerminateHandler(std::function<void()> h)
{
    handler() = std::move(h);
}

void resetTermination()
{
    requested = false;
}

} // namespace platform::Program

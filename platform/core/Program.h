// Ending the program from wherever the decision is made (a refused build, a failed connection).
#pragma once

#include <functional>

namespace platform::Program {

// Tells the application to end; tests install their own handler to observe it.
void terminate();
bool terminationRequested();
void setTerminateHandler(std::function<void()> handler);
// Forgets an earlier request (tests).
void resetTermination();

} // namespace platform::Program

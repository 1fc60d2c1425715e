// Creation of every window of the program, in the start-up order.
#pragma once

#include <QStringList>

// Creates the journal (which connects and shows the login) and then every other window, hidden.
// Stops after the journal when the connection failed and the program is ending.
void createScreens(const QStringList &args);
// Destroys them all again (tests, end of program).
void destroyScreens();

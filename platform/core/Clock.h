// Today's date and the current time, from one place a test can set.
#pragma once

#include <QDate>
#include <QDateTime>

namespace platform::Clock {

QDateTime now();
QDate today();
// Fixes the clock at the given moment (tests); an invalid value returns to the system clock.
void set(const QDateTime &moment);

} // namespace platform::Clock

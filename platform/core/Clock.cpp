/*
 * Returns the fixed moment while it is valid and the system clock otherwise; today() follows
 * now().
 */
#include "Clock.h"

namespace platform::Clock {

namespace {
QDateTime fixed;
}

QDateTime now()
{
    return fixed.isValid() ? fixed : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void set(const QDateTime &moment)
{
    fixed = moment;
}

} // namespace platform::Clock

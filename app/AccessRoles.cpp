/*
 * Turns a typed access code into a role: the code is trimmed at both ends, then compared exactly
 * with each known code.
 */
#include "AccessRoles.h"

QString trimmedCode(const QString &typed)
{
    int begin = 0;
    int end = int(typed.size());
    // Code 32 is the space, so tabs, newlines and other control characters are stripped too. An
    // all-blank input ends with begin equal to end and returns an empty string.
    while (begin < end && typed[begin].unicode() <= 32)
        ++begin;
    while (end > begin && typed[end - 1].unicode() <= 32)
        --end;
    return typed.mid(begin, end - begin);
}

Role roleForCode(const QString &code)
{
    if (code == ReportingCode)
        return Role::Reporting;
    if (code == ForemanCode)
        return Role::Foreman;
    if (code == WarehouseCode)
        return Role::Warehouse;
    // More than one code gives Role::Full; a code that matches none of them gives Role::None.
    for (const QString &full : FullCodes)
        if (code == full)
            return Role::Full;
    return Role::None;
}

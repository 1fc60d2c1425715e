#include "BuildVersion.h"

#include "Startup.h"

#include "Unit6.h"

namespace {

int digit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

int monthOf(const char *d)
{
    if (d[2] == '?')
        return 1;
    switch (d[2]) {
    case 'n':
        return d[1] == 'a' ? 1 : 6;
    case 'b':
        return 2;
    case 'r':
        return d[0] == 'M' ? 3 : 4;
    case 'y':
        return 5;
    case 'l':
        return 7;
    case 'g':
        return 8;
    case 'p':
        return 9;
    case 't':
        return 10;
    case 'v':
        return 11;
    default:
        return 12;
    }
}

BuildNumber runningBuild;

bool olderThan(int d1, int t1, int d2, int t2)
{
    return d1 < d2 || (d1 == d2 && t1 < t2);
}

} // namespace

BuildNumber buildNumberFrom(const char *d, const char *t)
{
    const int month = monthOf(d);
    const int day = d[4] == '?' ? 1 : (d[4] == ' ' ? 0 : digit(d[4]) * 10) + digit(d[5]);
    const int year = d[7] == '?' ? 1900 : digit(d[7]) * 1000 + digit(d[8]) * 100 + digit(d[9]) * 10 + digit(d[10]);
    BuildNumber n;
    n.date = year * 10000 + month * 100 + day;
    n.time = digit(t[0]) * 36000 + digit(t[1]) * 3600 + digit(t[3]) * 600 + digit(t[4]) * 60 + digit(t[6]) * 10 +
             digit(t[7]);
    return n;
}

BuildNumber currentBuildNumber()
{
    return runningBuild;
}

void setCurrentBuildNumber(const BuildNumber &number)
{
    runningBuild = number;
}

bool storedVersionRefuses(TDataModule6 &dm, const BuildNumber &build)
{
    platform::Dataset ver(dm.ADO_DB, "select d, t, delim from accounts_dep.ver order by ctid limit 1");
    ver.open();
    dm.DecimalDelim = ver.text("delim");
    int d = ver.toInt("d");
    int t = ver.toInt("t");
    // Only a login with an access code raises the number: the start-up's login reads it and nothing else,
    // so a build that has not logged in yet stops nobody. A session that only reads (a standby, a reading
    // command's --read-only) cannot write it.
    const platform::ConnectionParams p = dm.ADO_DB.params();
    const bool mayRaise = p.user != BuildCheckLogin && p.readOnly != true && !dm.ADO_DB.atStandby();
    if (mayRaise && (ver.isEmpty() || olderThan(d, t, build.date, build.time))) {
        platform::Params p;
        p.set("d", build.date);
        p.set("t", build.time);
        platform::execute(dm.ADO_DB, "select accounts_dep.raise_build_version(:d, :t)", p);
        d = build.date;
        t = build.time;
    }
    return olderThan(build.date, build.time, d, t);
}

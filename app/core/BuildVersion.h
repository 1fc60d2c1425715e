// Build number of this program and its comparison with the newest build the database has seen.
#pragma once

class TDataModule6;

struct BuildNumber {
    int date = 0; // yyyymmdd
    int time = 0; // seconds since midnight
};

// From the compiler's texts: date "Mmm dd yyyy" (day's tens digit a space below 10), time "hh:mm:ss".
// A "?" in the month, day or year (an unknown build date) gives January, day 1, year 1900.
BuildNumber buildNumberFrom(const char *dateText, const char *timeText);

// The build number of the running program; the entry point sets it from the stamp compiled with it.
BuildNumber currentBuildNumber();
void setCurrentBuildNumber(const BuildNumber &number);
// The stamp of the executable, compiled anew at every build.
BuildNumber stampedBuildNumber();

// Reads accounts_dep.ver: loads the decimal separator, raises an older stored number to this build's (once
// logged in with an access code, in a session that may write; the start-up's login only reads it) and
// returns true when the stored number is newer than this build (the build must stop).
bool storedVersionRefuses(TDataModule6 &dm, const BuildNumber &build);

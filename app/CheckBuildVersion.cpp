/*
 * Runs the build guard: records this build on the journal, then asks the data module whether the
 * stored number refuses it. When it does, it warns and ends the program.
 */
#include "CheckBuildVersion.h"

#include "BuildVersion.h"
#include "Messages.h"
#include "Program.h"
#include "Unit1.h"
#include "Unit23.h"
#include "Unit6.h"

#include <QTimer>

bool CheckBuildVersion()
{
    const BuildNumber build = currentBuildNumber();
    // The login window's title shows these two values as date.time.
    Form1->BuildDate = build.date;
    Form1->BuildTime = build.time;
    if (!storedVersionRefuses(*DataModule6, build))
        return true;
    // The timer ends the program even when nobody answers the message.
    if (Form23)
        Form23->Timer1->start();
    platform::errorBox("Версия программы не соответсвует БД! Запустите программу через 5 мин.");
    platform::Program::terminate();
    return false;
}

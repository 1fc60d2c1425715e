#include "Screens.h"

#include "Program.h"
#include "Unit1.h"
#include "Unit23.h"
#include "Unit6.h"

void createScreens(const QStringList &args)
{
    new TForm1(args);
    if (platform::Program::terminationRequested())
        return;
}

void destroyScreens()
{
    delete Form23;
    delete Form1;
    delete DataModule6;
    DataModule6 = nullptr;
}

/*
 * Builds and tears down every window. createScreens creates the journal first and hands it two
 * start-up steps: creating and showing the login window, and the build guard. If that start ends
 * the program, nothing else is built. The other windows follow hidden, and the import menu is
 * connected last. destroyScreens deletes them through their global pointers in exactly the reverse
 * order, with the login window just before the journal, and finishes with the data module.
 */
#include "Screens.h"

#include "ChangeHistory.h"
#include "CheckBuildVersion.h"
#include "EntryHistory.h"
#include "ImportMenu.h"
#include "MonthOverviewWindow.h"
#include "Program.h"
#include "Unit1.h"
#include "Unit11.h"
#include "Unit15.h"
#include "Unit16.h"
#include "Unit17.h"
#include "Unit18.h"
#include "Unit19.h"
#include "Unit2.h"
#include "Unit20.h"
#include "Unit21.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit22.h"
#include "Unit24.h"
#include "Unit25.h"
#include "Unit26.h"
#include "Unit27.h"
#include "Unit5.h"
#include "Unit7.h"
#include "Unit8.h"
#include "Unit9.h"
#include "Unit10.h"
#include "Unit23.h"
#include "Unit6.h"

void createScreens(const QStringList &args)
{
    new TForm1(args, {[] {
                          Form23 = new TForm23;
                          Form23->show();
                      },
                      CheckBuildVersion});
    // The guard or a failed connection can request termination while the journal is being
    // constructed; the remaining windows are then never created.
    if (platform::Program::terminationRequested())
        return;
    // The remaining windows, hidden, in the start-up order.
    new TForm2;
    new TForm3;
    new TForm4;
    new TForm5;
    new TForm7;
    new TForm8;
    new TForm9;
    new TForm10;
    new TForm11;
    new TForm18;
    new TForm19;
    new TForm21;
    new TForm15;
    new TForm16;
    new TForm17;
    new TForm20;
    new TForm22;
    new TForm24;
    new TForm25;
    new TForm26;
    new TForm27;
    new TEntryHistory;
    new TChangeHistory;
    new TMonthOverviewWindow;
    // The menu's handler uses the journal and the data module, which both exist by now.
    connectImportMenu();
}

void destroyScreens()
{
    delete MonthOverviewWindow;
    delete ChangeHistory;
    delete EntryHistory;
    delete Form27;
    delete Form26;
    delete Form25;
    delete Form24;
    delete Form22;
    delete Form20;
    delete Form17;
    delete Form16;
    delete Form15;
    delete Form21;
    delete Form19;
    delete Form18;
    delete Form11;
    delete Form10;
    delete Form9;
    delete Form8;
    delete Form7;
    delete Form5;
    delete Form4;
    delete Form3;
    delete Form2;
    delete Form23;
    delete Form1;
    delete DataModule6;
    // TForm23's destructor clears its own global pointer; DataModule6 is cleared here, so a later
    // check of it sees that it is gone.
    DataModule6 = nullptr;
}

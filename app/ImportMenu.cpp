/*
 * Runs the legacy import, under its progress window, when the journal's N12 action fires.
 */
#include "ImportMenu.h"

#include "ImportWindow.h"
#include "Unit1.h"
#include "Unit6.h"

#include <QAction>

void connectImportMenu()
{
    QObject::connect(Form1->N12, &QAction::triggered, Form1,
                     [] { LegacyImport::runWithProgressWindow(DataModule6->ADO_DB, Form1); });
}

// The journal's hidden menu item "Импорт": the legacy import under its progress window.
#pragma once

// Ties the item to the import; called once the journal exists.
void connectImportMenu();

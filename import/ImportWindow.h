// Legacy import window: the former table and row being copied while the import runs, and a way to stop it.
#pragma once

class QWidget;

namespace platform {
class Connection;
}

namespace LegacyImport {

// Runs the import under a progress window over parent and tells the user how it ended.
void runWithProgressWindow(platform::Connection &main, QWidget *parent);

} // namespace LegacyImport

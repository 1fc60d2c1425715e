// The window toolkit's message boxes, in Russian, as the program's message backend.
#pragma once

#include "Messages.h"

class QApplication;

namespace platform {

class QtMessageBackend : public MessageBackend {
public:
    MsgAnswer messageBox(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons) override;
    void showError(const QString &text) override;
};

// The interface in Russian whatever the workstation's locale: Qt's own texts (the standard buttons read
// "Да", "Нет", "ОК") and the month and day names of every calendar. Numbers keep the workstation's way.
void installRussianInterface(QApplication &app);

} // namespace platform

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

// Loads Qt's Russian translations so standard buttons read "Да", "Нет", "ОК".
void installRussianTranslations(QApplication &app);

} // namespace platform

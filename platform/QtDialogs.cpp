/*
 * Maps the program's message-box requests onto modal Qt message boxes parented to the active
 * window, and loads Qt's Russian translation catalogues into the application.
 */
#include "QtDialogs.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

namespace platform {

MsgAnswer QtMessageBackend::messageBox(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    }
    if (buttons == MsgButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Any result other than Yes, including a box closed without choosing, counts as No.
        return box.exec() == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MsgAnswer::Ok;
}

void QtMessageBackend::showError(const QString &text)
{
    // The title is always the application's display name, so every error box carries the same
    // heading.
    messageBox(text, QApplication::applicationDisplayName(), MsgIcon::Error, MsgButtons::Ok);
}

void installRussianTranslations(QApplication &app)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Each catalogue that loads is installed. One missing from the translations directory is
    // deleted and skipped without an error.
    for (const char *name : {"qtbase_ru", "qt_ru"}) {
        auto *translator = new QTranslator(&app);
        if (translator->load(name, dir))
            QApplication::installTranslator(translator);
        else
            delete translator;
    }
}

} // namespace platform

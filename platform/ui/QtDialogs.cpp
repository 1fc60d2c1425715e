/*
 * QtMessageBackend maps MsgIcon and MsgButtons onto a QMessageBox parented to the active window.
 * installRussianInterface runs only once per application. It installs an application-wide filter
 * that gives each calendar the Russian locale when polished, and loads Qt's Russian translations
 * from the library's translations folder.
 */
#include "QtDialogs.h"

#include <QApplication>
#include <QCalendarWidget>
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
    // Any value other than Ok gives Yes and No. YesNoDefaultNo makes No the default, and any other
    // value makes Yes the default. Every answer other than Yes, including closing the box, returns
    // No.
    if (buttons != MsgButtons::Ok) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(buttons == MsgButtons::YesNoDefaultNo ? QMessageBox::No : QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MsgAnswer::Ok;
}

void QtMessageBackend::showError(const QString &text)
{
    messageBox(text, "Ошибка", MsgIcon::Error, MsgButtons::Ok);
}

namespace {

// Gives every calendar the Russian names of months and days as it is first shown.
class RussianCalendars : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto *calendar = qobject_cast<QCalendarWidget *>(watched))
                calendar->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
        // Returns false, so the calendar's polish event still goes on.
        return false;
    }
};

} // namespace

void installRussianInterface(QApplication &app)
{
    const QString calendarsName = "russianCalendars";
    // The object name marks an installed filter, so a second call returns at once.
    if (app.findChild<QObject *>(calendarsName, Qt::FindDirectChildrenOnly))
        return;
    auto *calendars = new RussianCalendars(&app);
    calendars->setObjectName(calendarsName);
    app.installEventFilter(calendars);
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *name : {"qtbase_ru", "qt_ru"}) {
        auto *translator = new QTranslator(&app);
        // A translation file that fails to load is deleted, and Qt's texts stay untranslated.
        if (translator->load(name, dir))
            QApplication::installTranslator(translator);
        else
            delete translator;
    }
}

} // namespace platform

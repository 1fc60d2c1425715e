/*
 * Brings an entry back from its history: a deleted journal or maintenance entry is restored, and
 * an updated one is returned to its values before that change. kindOf decides from the table and
 * the recorded action; bringBack asks for confirmation, calls the matching JournalEntries or
 * MaintenanceWorks function, and reports either the refusal or the success. Buttons ties two push
 * buttons to a history dataset, enabling each one only for rows of its kind, and rereads the
 * dataset after a success.
 */
#include "HistoryRestore.h"

#include "AccessRoles.h"
#include "Clock.h"
#include "Dataset.h"
#include "Form.h"
#include "JournalEntries.h"
#include "MaintenanceWorks.h"
#include "Messages.h"
#include "Unit6.h"

#include <QPushButton>

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

namespace HistoryRestore {

namespace {

bool isEntryTable(const QString &table)
{
    return table == "smena" || table == "fatigue";
}

// Why a return was refused, or a restore: the entry moved on since the change, or the rules of a save.
QString refusalText(DaySync::Outcome outcome, Kind kind)
{
    // Only a return gets these two texts; a restore refused for the same reasons uses the day
    // sync's general text.
    if (kind == Kind::Return && outcome == DaySync::Outcome::Changed)
        return "После этого изменения запись меняли ещё: вернуть её как было нельзя. Выберите в истории последнее "
               "изменение записи.";
    if (kind == Kind::Return && outcome == DaySync::Outcome::Deleted)
        return "Запись с тех пор удалили: вернуть её как было нельзя. Удалённую запись можно восстановить.";
    return DaySync::refusalText(outcome);
}

} // namespace

Kind kindOf(const QString &table, const QString &action)
{
    if (!isEntryTable(table))
        return Kind::None;
    if (action == "D")
        return Kind::Restore;
    // Additions and the "B" rows are not actions that can be undone, so they give None.
    return action == "U" ? Kind::Return : Kind::None;
}

bool mayBringBack(Role role)
{
    // Only the full role may bring entries back.
    return role == Role::Full;
}

bool bringBack(TDataModule6 &dm, const QString &table, qint64 version, int entry, Kind kind)
{
    if (kind == Kind::None || !isEntryTable(table))
        return false;
    const bool journal = table == "smena";
    const QString what = QString(journal ? "запись журнала № %1" : "запись хоз. работ № %1").arg(entry);
    const QString title = kind == Kind::Restore ? "Восстановление" : "Вернуть как было";
    const QString question =
        kind == Kind::Restore
            ? QString("Восстановить удалённую %1 с теми значениями, что были при удалении? Её часы снова войдут в "
                      "табель%2.")
                  .arg(what, journal ? ", а её приёмку нужно будет отметить заново" : "")
            : QString("Вернуть %1 значения, что были до этого изменения?").arg(what);
    // Answering No leaves everything unchanged and returns false, so the caller does not reread.
    if (platform::messageBox(question, title, MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return false;
    const QDate today = platform::Clock::today();
    DaySync::Outcome outcome;
    // Only the journal's functions take today's date; the maintenance ones are called without it.
    if (journal)
        outcome = kind == Kind::Restore ? JournalEntries::restore(dm, version, today)
                                        : JournalEntries::returnToVersion(dm, version, today);
    else
        outcome = kind == Kind::Restore ? MaintenanceWorks::restore(dm, version)
                                        : MaintenanceWorks::returnToVersion(dm, version);
    if (outcome != DaySync::Outcome::Done) {
        platform::errorBox(refusalText(outcome, kind));
        return false;
    }
    const QString done = kind == Kind::Restore ? "восстановлена" : "возвращена как была";
    // The first letter is capitalised because the message starts with the entry's description.
    platform::messageBox(QString("%1 %2.").arg(what.left(1).toUpper() + what.mid(1), done), title,
                         MsgIcon::Information, MsgButtons::Ok);
    return true;
}

// Buttons is a child of the window and is destroyed with it; its two push buttons are created
// without a parent and are placed in the caller's layout.
Buttons::Buttons(platform::Form &window, platform::Dataset &records, std::function<QString()> table,
                 std::function<int()> entry, std::function<void()> reread)
    : QObject(&window), RestoreButton(new QPushButton("Восстановить")), ReturnButton(new QPushButton("Вернуть как было")),
      records_(records), table_(std::move(table)), entry_(std::move(entry)), reread_(std::move(reread))
{
    RestoreButton->setToolTip("Вернуть удалённую запись журнала или хоз. работ с теми значениями, что были при удалении");
    ReturnButton->setToolTip("Вернуть записи журнала или хоз. работ значения, что были до выбранного изменения");
    for (QPushButton *b : {RestoreButton, ReturnButton})
        b->setAutoDefault(false);
    window.onClick(RestoreButton, [this] { RestoreButtonClick(); });
    window.onClick(ReturnButton, [this] { ReturnButtonClick(); });
    // Following both row moves and dataset resets keeps the buttons matched to the current row
    // after a reread as well.
    connect(&records_, &platform::Dataset::currentRowChanged, this, [this] { follow(); });
    connect(&records_, &platform::Dataset::rowsReset, this, [this] { follow(); });
    follow();
}

Kind Buttons::chosen() const
{
    // A closed or empty dataset gives None, which disables both buttons; the table is asked for
    // again on each call.
    return records_.isOpen() && !records_.isEmpty() ? kindOf(table_(), records_.text("action")) : Kind::None;
}

void Buttons::follow()
{
    RestoreButton->setEnabled(May && chosen() == Kind::Restore);
    ReturnButton->setEnabled(May && chosen() == Kind::Return);
}

void Buttons::press(Kind kind)
{
    // May and the kind are checked again at the click, so a button only acts on a row whose action
    // still matches it.
    if (!May || chosen() != kind)
        return;
    // The version passed is the history row's id; the entry id comes from the opener's callback.
    if (bringBack(*DataModule6, table_(), records_.value("id").toLongLong(), entry_(), kind))
        reread_();
}

void Buttons::RestoreButtonClick()
{
    press(Kind::Restore);
}

void Buttons::ReturnButtonClick()
{
    press(Kind::Return);
}

} // namespace HistoryRestore

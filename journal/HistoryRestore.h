// "Восстановить" and "Вернуть как было" of the history windows: a deleted journal or maintenance entry brought
// back, a changed one given back its values from before a change, through the entries' write units.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

enum class Role;
class QPushButton;
class TDataModule6;

namespace platform {
class Dataset;
class Form;
} // namespace platform

namespace HistoryRestore {

// What a recorded action allows: restoring the entry it deleted, returning the entry to its values before it.
enum class Kind { None, Restore, Return };
Kind kindOf(const QString &table, const QString &action);

// Who may bring entries back: full access, as for changing and deleting entries of any date.
bool mayBringBack(Role role);

// Asks first, then brings the entry back from the history's record version of the table; says why when
// refused. True when the entry was written.
bool bringBack(TDataModule6 &dm, const QString &table, qint64 version, int entry, Kind kind);

// The two buttons under a window's list of history records (fields "id", the record, and "action"): enabled
// for what the chosen record allows when the role may, bringing the entry back when pressed. table and entry
// say the chosen record's table and the entry's number; reread shows the list again after a write.
class Buttons : public QObject {
    Q_OBJECT
public:
    Buttons(platform::Form &window, platform::Dataset &records, std::function<QString()> table,
            std::function<int()> entry, std::function<void()> reread);

    QPushButton *const RestoreButton; // "Восстановить"
    QPushButton *const ReturnButton;  // "Вернуть как было"
    // Set by the opener: the user's role may bring entries back (mayBringBack).
    bool May = false;

    void RestoreButtonClick();
    void ReturnButtonClick();

private:
    Kind chosen() const;
    void follow();
    void press(Kind kind);

    platform::Dataset &records_;
    std::function<QString()> table_;
    std::function<int()> entry_;
    std::function<void()> reread_;
};

} // namespace HistoryRestore

// History of one journal entry: every version it had, newest first, with what each change altered marked.
#pragma once

#include "Dataset.h"
#include "Form.h"

class QLabel;
class QPushButton;

namespace platform {
class DbGrid;
struct CellStyle;
} // namespace platform

class TEntryHistory : public platform::Form {
    Q_OBJECT
public:
    explicit TEntryHistory(QWidget *parent = nullptr);
    ~TEntryHistory() override;

    // The versions of the entry; its "id" parameter is set by the opener.
    platform::Dataset Versions;

    QLabel *Label1;
    platform::DbGrid *DBGrid1;
    QPushButton *Button1;
    // "Восстановить" the entry a deletion took away, "Вернуть как было" before the chosen change; for the roles
    // the opener says may (MayRestore).
    QPushButton *RestoreButton, *ReturnButton;
    bool MayRestore = false;

    void FormActivate() override;
    void RestoreButtonClick();
    void ReturnButtonClick();
    // A value that differs from the version before it is marked; a deletion is shown in grey.
    static platform::CellStyle DBGrid1DrawColumnCell(const platform::Dataset &q, int row, const QString &field);

private:
    void showRestoreButtons();
    void bringBack(bool restore);
};

extern TEntryHistory *EntryHistory;

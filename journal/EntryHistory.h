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

namespace HistoryRestore {
class Buttons;
}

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
    // "Вернуть как было" before the chosen change ("Восстановить" a deletion undone meanwhile), for the roles
    // the opener says may.
    HistoryRestore::Buttons *Restoring;

    void FormActivate() override;
    // A value that differs from the version before it is marked; a deletion is shown in grey.
    static platform::CellStyle DBGrid1DrawColumnCell(const platform::Dataset &q, int row, const QString &field);
};

extern TEntryHistory *EntryHistory;

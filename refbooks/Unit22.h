// Norms window: the norm rows of one operation edited in place, each cell saved as the cursor leaves it.
#pragma once

#include "EditableTable.h"
#include "Form.h"

class QPushButton;

namespace platform {
class EditGrid;
}

class TForm22 : public platform::Form {
    Q_OBJECT
public:
    explicit TForm22(QWidget *parent = nullptr);
    ~TForm22() override;

    platform::EditGrid *DBGrid1;
    QPushButton *Button1;
    QPushButton *Button2;
    // accounts_dep.norm: the rows of the operation being edited, by norma.
    platform::EditableTable norm;

    // Shows the norms of an operation; new rows, also those the grid appends, belong to it.
    void openForOperation(int operId);
    // "Сохранить": saves what is pending, refreshes the operations list on the same row, closes.
    void Button1Click();
    // "Удалить": deletes the current row unless it is the operation's last one.
    void Button2Click();
    // Escape and the close box save as "Сохранить" does.
    void reject() override;
};

extern TForm22 *Form22;

// Nomenclature picker: the ERP's nomenclature groups, from which the maintenance editor picks one.
#pragma once

#include "Dataset.h"
#include "ListForm.h"

#include <functional>

namespace platform {
class DbGrid;
}

class TForm26 : public platform::ListForm {
    Q_OBJECT
public:
    explicit TForm26(QWidget *parent = nullptr);
    ~TForm26() override;

    platform::DbGrid *DBGrid1;
    QPushButton *Button4;

    // The nomenclature groups (classifier items of level 2), excluded ones too; open only while shown.
    platform::Dataset item;

    // Opens item, shows the window and closes item again. "Выбрать" hands the current row to onPick, an
    // empty list included (its id then reads 0 and its caption empty); "Выход" hands back nothing.
    void openAsPicker(std::function<void(const platform::Dataset &)> onPick);

    void FormActivate() override;
    void DBGrid1DblClick();
};

extern TForm26 *Form26;

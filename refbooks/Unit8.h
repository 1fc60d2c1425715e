// Operation kinds list: the reference book of kinds, and the kind picker of the operation editor.
#pragma once

#include "ListForm.h"

#include <functional>

namespace platform {
class DbGrid;
}

class TForm8 : public platform::ListForm {
    Q_OBJECT
public:
    explicit TForm8(QWidget *parent = nullptr);
    ~TForm8() override;

    platform::DbGrid *DBGrid1;
    QPushButton *Button4;

    // Shows the list as the kind picker of an editor (mode 1); "Выбрать" hands the chosen row of
    // Vid_oper to pick. The search box is shown only while the list picks.
    void openAsPicker(int mode, std::function<void(const platform::Dataset &)> pick);

    void FormActivate() override;
    void Button1Click();
    void Button2Click();
    void Button3Click();
};

extern TForm8 *Form8;

// Workers list: the reference book of workers, and the worker picker of the entry editors.
#pragma once

#include "ListForm.h"

#include <functional>

namespace platform {
class DbGrid;
}

class TForm5 : public platform::ListForm {
    Q_OBJECT
public:
    explicit TForm5(QWidget *parent = nullptr);
    ~TForm5() override;

    platform::DbGrid *DBGrid1;
    QPushButton *Button4;

    // Shows the list as the worker picker of an editor (1 the shift entry editor, 24 the maintenance
    // editor); "Выбрать" hands the chosen row of Workers to pick.
    void openAsPicker(int mode, std::function<void(const platform::Dataset &)> pick);

    void FormActivate() override;
    void Button1Click();
    void Button2Click();
    void Button3Click();
};

extern TForm5 *Form5;

// Products list: the reference book of products, and the product picker of the operation editor.
#pragma once

#include "Dataset.h"
#include "ListForm.h"

#include <functional>

namespace platform {
class DbGrid;
}

class TForm3 : public platform::ListForm {
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);
    ~TForm3() override;

    platform::DbGrid *DBGrid1;
    QPushButton *Button4;

    // Journal entries of a product from a date on, and operations of a product (as "cnt").
    platform::Dataset Izdel_Smena;
    platform::Dataset ii_oper;

    // Shows the list as the product picker of an editor (mode 1); "Выбрать" hands the chosen row of
    // Izdel to pick.
    void openAsPicker(int mode, std::function<void(const platform::Dataset &)> pick);

    void FormActivate() override;
    void Button1Click();
    void Button2Click();
    // Deletes the current product after the questions about its operations and journal entries.
    void Button3Click();
};

extern TForm3 *Form3;

// Operations list: the reference book of operations and prices, and the operation picker of the entry editor.
#pragma once

#include "Dataset.h"
#include "ListForm.h"
#include "Operations.h"

#include <functional>

class QCheckBox;

namespace platform {
class DbGrid;
}

class TForm4 : public platform::ListForm {
    Q_OBJECT
public:
    explicit TForm4(QWidget *parent = nullptr);
    ~TForm4() override;

    platform::DbGrid *DBGrid1;
    QPushButton *Button4;
    QPushButton *Button5;
    QCheckBox *CheckBox1;

    // The price list: every operation with its list price.
    platform::Dataset XLS_Rep;

    // Shows the list as the operation picker of the entry editor (mode 1), on the operation operId (the
    // first one for 0). "Выбрать" hands the chosen operation, priced for a weekend or not and the shift, to
    // chosen. Afterwards Oper is closed and its filter off.
    void openAsPicker(int operId, bool weekend, int shift, std::function<void(const OperationChoice &)> chosen);

    void FormActivate() override;
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button5Click();
    void DBGrid1DblClick();
};

extern TForm4 *Form4;

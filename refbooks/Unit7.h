// Product editor: creates a product in the ERP goods table or changes one.
#pragma once

#include "BookRows.h"
#include "Dataset.h"
#include "Form.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace platform {
class DbLookupCombo;
}

class TForm7 : public platform::Form {
    Q_OBJECT
public:
    // The product being changed (mode 2) as the list showed it: a save is refused once another workstation
    // changed or deleted it.
    Books::ShownRow Shown;
    explicit TForm7(QWidget *parent = nullptr);
    ~TForm7() override;

    QGroupBox *GroupBox1;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    platform::DbLookupCombo *cb_item;
    QPushButton *Button1;
    QPushButton *Button2;

    // The nomenclature groups cb_item offers; open while the editor is shown.
    platform::Dataset item;

    void FormActivate() override;
    void Button1Click();

protected:
    // Edit2KeyPress: the factor takes digits and one kind of decimal point.
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern TForm7 *Form7;

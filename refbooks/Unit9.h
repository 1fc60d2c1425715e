// Operation kind editor: adds a kind or renames the current kind of the kinds list.
#pragma once

#include "BookRows.h"
#include "Form.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

class TForm9 : public platform::Form {
    Q_OBJECT
public:
    // The kind being renamed (mode 2) as the list showed it: a save is refused once another workstation
    // changed or deleted it.
    Books::ShownRow Shown;
    explicit TForm9(QWidget *parent = nullptr);
    ~TForm9() override;

    QGroupBox *GroupBox1;
    QLineEdit *Edit1;
    QPushButton *Button1;
    QPushButton *Button2;

    void FormActivate() override;
    void Button1Click();
};

extern TForm9 *Form9;

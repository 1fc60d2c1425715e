// Operation kind editor: adds a kind or renames the current kind of the kinds list.
#pragma once

#include "Form.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

class TForm9 : public platform::Form {
    Q_OBJECT
public:
    // The row as this editor read it when it opened (change mode): a save is refused once another
    // workstation changed or deleted it.
    QString RowVersion;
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

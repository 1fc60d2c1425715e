// Operation editor: adds an operation of a product or changes its product, kind and result kind.
#pragma once

#include "BookRows.h"
#include "Form.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Dataset;
}

class TForm10 : public platform::Form {
    Q_OBJECT
public:
    // The operation being changed (mode 2) as the list showed it: a save is refused once another workstation
    // changed or deleted it.
    Books::ShownRow Shown;
    explicit TForm10(QWidget *parent = nullptr);
    ~TForm10() override;

    // Chosen product and kind; filled by the pickers or from the list row, kept between openings.
    int IzdelId = 0;
    int VidId = 0;
    // The operation being changed (mode 2).
    int OperId = 0;

    QGroupBox *GroupBox1;
    QLineEdit *Edit1, *Edit2, *Edit3;
    QLabel *Label3;
    QPushButton *Button1, *Button2, *Button3, *Button4;
    QComboBox *ComboBox1;

    // The list's "Добавить": an empty editor in mode 1, shown modally.
    void openForAdd();
    // The list's "Изменить": the editor in mode 2 on the list's current row, shown modally.
    void openForChange(const platform::Dataset &oper);

    void FormActivate() override;
    void Button1Click();
    void Button3Click();
    void Button4Click();
};

extern TForm10 *Form10;

// Maintenance-work entry editor: adds or changes one entry of the maintenance works list.
#pragma once

#include "Dataset.h"
#include "Form.h"
#include "MaintenanceWorks.h"

#include <QDate>
#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class DbLookupCombo;
}

// What the maintenance works list tells the editor as it opens it: the list's date and the shift a new entry
// receives, the entry a change rewrites as the list shows it, and how to read the list again after a save.
struct WorkContext {
    QDate date;
    int smena = 1;
    MaintenanceWorks::Stored entry;
    std::function<void()> reread;
};

class TForm24 : public platform::Form {
    Q_OBJECT
public:
    explicit TForm24(QWidget *parent = nullptr);
    ~TForm24() override;

    // Picker results, kept between openings; 0 = none chosen. Tag: 0 new entry, other values change the
    // list's current entry.
    qint64 NomId = 0;
    int WorkerId = 0;
    // Set by the list before each opening.
    WorkContext Context;

    // The two maintenance work kinds with the hourly rate of their norm rows; open while the editor is shown.
    platform::Dataset type_work;

    QGroupBox *GroupBox1;
    QLabel *Label1, *Label2, *Label3, *Label8;
    QLineEdit *Edit1, *Edit2, *Edit6;
    QPushButton *Button3, *Button4;
    platform::DbLookupCombo *cb_type_work;
    QLineEdit *DBEdit1, *DBEdit2;
    QPushButton *Button1, *Button6;

    void FormActivate() override;
    void Button1Click();
    void Button3Click();
    void Button4Click();
    // The sum box follows the typed hours: rate × hours of the chosen kind.
    void Edit6Exit();

    // Chooses a work kind in the drop-down list and moves type_work to the kind's first row.
    void selectKind(int kind);

private:
    // The hours typed, or nothing after the refusal was shown.
    std::optional<int> hours();
    void showCurrentRate();
};

extern TForm24 *Form24;

// A list window that serves as a reference book (Tag 0) and as a picker for an editor (other Tag values).
#pragma once

#include "Dataset.h"
#include "Form.h"

#include <functional>

class QLineEdit;
class QPushButton;

namespace platform {

class ListForm : public Form {
    Q_OBJECT
public:
    using Form::Form;

    // Add, change (or choose in picker mode), delete; the search box. Created by each list window.
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QLineEdit *Edit1 = nullptr;

    // Set by the editor that opened the list as its picker: receives the chosen row before the list closes.
    std::function<void(const Dataset &)> onPick;
};

// Shows a list as a reference book: mode 0, its dataset opened for the time it is shown.
void openReferenceBook(ListForm *list, const QString &caption, Dataset &dataset);

} // namespace platform

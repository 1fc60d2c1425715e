// The shape the small editors share: a frame of fields above, "Записать" and "Отмена" below it.
#pragma once

#include <QString>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace platform {

class Form;

struct EditorButtons {
    QPushButton *save;   // the default button; the editor connects its handler
    QPushButton *cancel; // closes the editor without writing
};

// Lays the editor out around its frame of fields; the window keeps the size its contents need.
EditorButtons buildEditorWindow(Form *form, QGroupBox *fields, const QString &saveCaption = "Записать");

// Whether a text typed or pasted into a box can be stored: the database keeps no character of code 0.
// Otherwise tells the user, naming the box, and returns false.
bool storableText(const QString &text, const QString &boxCaption);

// A box that shows what a picker chose: read-only and skipped by Tab.
QLineEdit *pickedValueBox();
// The small "..." button that opens a picker.
QPushButton *pickerButton();

} // namespace platform

// The shape the small editors share: a frame of fields above, "Записать" and "Отмена" below it.
#pragma once

#include <QString>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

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

// Tells the user that the box dropped a key typed into it, so that the key is not lost unnoticed: a beep, and
// the tip (what the box takes) under the box.
void noteDroppedKey(QLineEdit *box, const QString &tip);
// Holds the box to the digits 0 to 9 however its text arrives. A typed key it drops is noted (noteDroppedKey:
// "В поле «Кол-во» можно вводить только цифры."); a pasted or dropped text it cannot take is refused with a
// message in the same words.
void digitsOnly(QLineEdit *box, const QString &caption);

// Puts the focus on the control; a box's text is selected, so that what is typed next replaces it.
void focusForTyping(QWidget *control);

// A box that shows what a picker chose: read-only and skipped by Tab.
QLineEdit *pickedValueBox();
// The small "..." button that opens a picker.
QPushButton *pickerButton();

} // namespace platform

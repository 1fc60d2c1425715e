/*
 * Single-field editor for an operation kind's name. Form8 sets Tag and, for a rename, Shown before
 * showing it. A successful save writes through Kinds, reopens Vid_oper so the list shows the
 * result, and closes.
 */
#include "Unit9.h"

#include "EditorWindow.h"
#include "Kinds.h"
#include "Messages.h"
#include "Unit6.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace platform;

TForm9 *Form9 = nullptr;

TForm9::TForm9(QWidget *parent) : Form(parent)
{
    Form9 = this;
    GroupBox1 = new QGroupBox("Вид операции");
    Edit1 = new QLineEdit;
    Edit1->setMaxLength(128);
    Edit1->setMinimumWidth(320);
    auto *fields = new QFormLayout(GroupBox1);
    fields->addRow("Операция", Edit1);

    const EditorButtons buttons = buildEditorWindow(this, GroupBox1);
    Button1 = buttons.save;
    Button2 = buttons.cancel;
    onClick(Button1, [this] { Button1Click(); });
}

TForm9::~TForm9()
{
    if (Form9 == this)
        Form9 = nullptr;
}

void TForm9::FormActivate()
{
    Edit1->setFocus();
}

void TForm9::Button1Click()
{
    // Trimmed first, so a name of spaces only counts as empty.
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) {
        errorBox("Все поля должны быть заполнены!");
        return;
    }
    if (!storableText(name, "Операция"))
        return;
    // Only Tag 2 renames; any other value adds a new kind.
    if (Tag == 2)
        Kinds::renameKind(*DataModule6, Shown, name);
    else
        Kinds::addKind(*DataModule6, name);
    // Reached only when the write did not throw, so a refused save keeps the editor open with the
    // typed name.
    DataModule6->Vid_oper.reopen();
    close();
}

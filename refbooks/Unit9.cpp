#include "Unit9.h"

#include "DaySync.h"
#include "EditorWindow.h"
#include "Messages.h"
#include "Unit6.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace platform;

TForm9 *Form9 = nullptr;

namespace {

const char *const KindTaken = "select count(*) as cnt from accounts_dep.vid_oper where upper(vid)=upper(:vid)";
const char *const KindTakenByOther =
    "select count(*) as cnt from accounts_dep.vid_oper where upper(vid)=upper(:vid) and id<>:id";

// The kinds list's own rows: a new row, or the current row's name.
const char *const InsertKind = "insert into accounts_dep.vid_oper(vid) values(:vid)";
const char *const UpdateKind = "update accounts_dep.vid_oper set vid=:vid where id=:id and xmin::text=:version";

} // namespace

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
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) {
        errorBox("Все поля должны быть заполнены!");
        return;
    }
    if (!storableText(name, "Операция"))
        return;
    Dataset &kinds = DataModule6->Vid_oper;
    const bool change = Tag == 2;
    Params p;
    p.set("vid", name);
    if (change)
        p.set("id", kinds.toInt("id"));
    Params row = p;
    if (change)
        row.set("version", RowVersion);
    bool written = true;
    if (!DataModule6->WriteUnlessExists("accounts_dep.vid_oper", change ? KindTakenByOther : KindTaken,
                                        "Такая операция уже заведена!", p,
                                        [&] { written = execute(DataModule6->ADO_DB, change ? UpdateKind : InsertKind, row) == 1; }))
        return;
    if (!written) {
        errorBox(DaySync::refusalText(DaySync::Outcome::Changed));
        return;
    }
    kinds.reopen();
    close();
}

/*
 * Edits the norm rows of one operation in an editable grid over accounts_dep.norm, keyed by id and
 * tied to the operation through o_id. The operations list calls openForOperation, which sets the
 * master and shows the window modally. Button1Click saves all pending cells, re-reads the
 * operations list and closes, and Escape or the close box take the same path. Deleting goes
 * through deleteNormRow, which may refuse the operation's last row.
 */
#include "Unit22.h"

#include "EditGrid.h"
#include "Messages.h"
#include "Operations.h"
#include "Unit6.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform;

TForm22 *Form22 = nullptr;

namespace {
// Prices up to a billion per piece: far beyond any real one, and exact as the price a journal entry stores.
constexpr double MaxPrice = 999999999.9999;

QList<EditField> normFields()
{
    using Kind = EditField::Kind;
    return {
        {"norma", "Норматив", Kind::Integer},
        {"price", "Цена", Kind::Decimal, MaxPrice, [](const QVariant &v) { return decimalText(v, 2, 3); }},
        {"prize", "Премия, %", Kind::Integer},
    };
}
} // namespace

TForm22::TForm22(QWidget *parent)
    : Form(parent), norm(DataModule6->ADO_DB, "accounts_dep.norm", "id", "o_id", normFields(), "norma, id")
{
    Form22 = this;
    setWindowTitle("Норматив");
    DBGrid1 = new EditGrid;
    DBGrid1->setTable(&norm);
    for (int c = 0; c < 3; ++c)
        DBGrid1->setColumnWidth(c, 96);
    // The width fits the row header, three 96-pixel columns and both frames, with 20 pixels to
    // spare; the height is fixed at 230.
    DBGrid1->setFixedSize(DBGrid1->verticalHeader()->width() + 3 * 96 + 2 * DBGrid1->frameWidth() + 20, 230);

    Button1 = new QPushButton("Сохранить");
    Button2 = new QPushButton("Удалить");
    Button1->setDefault(true);
    Button2->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    onClick(Button1, [this] { Button1Click(); });
    onClick(Button2, [this] { Button2Click(); });
}

TForm22::~TForm22()
{
    if (Form22 == this)
        Form22 = nullptr;
}

void TForm22::openForOperation(int operId)
{
    norm.setMaster(operId);
    DBGrid1->setCurrentIndex(DBGrid1->gridModel().index(0, 0));
    DBGrid1->setFocus();
    showModal(this);
}

void TForm22::Button1Click()
{
    // A failed save leaves the window open; so does Escape, which calls this too.
    if (!DBGrid1->saveAll())
        return;
    DataModule6->Oper.reopen(true);
    done(QDialog::Accepted);
}

void TForm22::Button2Click()
{
    const int row = DBGrid1->currentRow();
    if (row < 0)
        return;
    // A row the grid appended but never saved is only discarded, with no deleteNormRow call.
    if (norm.isNew(row)) {
        norm.discard(row);
        return;
    }
    // The last row stays; what was typed into it is saved, as the re-read would do.
    if (!deleteNormRow(*DataModule6, norm.master().toInt(), norm.key(row)))
        norm.post(row);
    norm.refresh();
}

void TForm22::reject()
{
    guarded([this] { Button1Click(); });
}

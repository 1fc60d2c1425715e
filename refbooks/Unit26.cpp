/*
 * Shows the level-2 classifier items in a searchable grid for choosing one. openAsPicker keeps the
 * callback in onPick and keeps item open only while the window is shown. "Выбрать", or a
 * double-click routed through it, passes item at its current row to onPick and closes. "Выход"
 * rejects the window, so onPick is not called.
 */
#include "Unit26.h"

#include "DbGrid.h"
#include "ListWindow.h"
#include "Unit6.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform;

TForm26 *Form26 = nullptr;

namespace {
const char *const Items = "select * from cmn_classifier.item where id_level=2 order by s_caption";
}

TForm26::TForm26(QWidget *parent) : ListForm(parent), item(DataModule6->ADO_DB, Items)
{
    Form26 = this;
    setWindowTitle("Номенклатура (26)");
    DBGrid1 = new DbGrid;
    DBGrid1->setColumns({{"s_caption", "Наименование", 360}});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setDataset(&item);
    DBGrid1->setPreferredSize({400, 380});

    // A chooser only: the search box, "Выбрать" and "Выход"; nothing here adds, changes or deletes.
    Edit1 = new QLineEdit;
    Button1 = new QPushButton("Выбрать");
    Button4 = new QPushButton("Выход");
    Button1->setDefault(true);
    Button4->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Edit1, 1);
    buttons->addWidget(Button1);
    buttons->addSpacing(24);
    buttons->addWidget(Button4);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);

    // Typing in Edit1 filters item by the start of s_caption.
    connectSearch(this, item, "s_caption", FieldFilter::Match::Prefix, SearchKeys::ArrowsMoveListOthersIgnored);
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &DbGrid::rowDoubleClicked, Button1, &QPushButton::click);
    onClick(Button1, [this] { DBGrid1DblClick(); });
}

TForm26::~TForm26()
{
    if (Form26 == this)
        Form26 = nullptr;
}

void TForm26::openAsPicker(std::function<void(const Dataset &)> pick)
{
    onPick = std::move(pick);
    item.open();
    showModal(this);
    item.close();
    // Cleared after the window closes, so a later "Выбрать" outside openAsPicker only closes.
    onPick = nullptr;
}

void TForm26::FormActivate()
{
    Edit1->setFocus();
}

void TForm26::DBGrid1DblClick()
{
    // item is still open here, because openAsPicker closes it only after showModal returns.
    if (onPick)
        onPick(item);
    close();
}

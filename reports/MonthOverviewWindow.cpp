/*
 * Shows one month's overview page. A month combo box and a year spin box choose the month, whose
 * figures are read through queries_ and handed to the page. The arrow buttons step across year
 * ends through showMonth, which sets both pickers with the spin box's signals blocked and then
 * rereads once. A change watch rereads when another workstation's notice concerns the shown month
 * or the month before it, but only while the window is visible and on top. Print and Save both
 * turn the page's current overview into one landscape paper page.
 */
#include "MonthOverviewWindow.h"

#include "ChangeFeed.h"
#include "LiveReread.h"
#include "Messages.h"
#include "MonthOverviewPage.h"
#include "MonthTimesheet.h"
#include "PagePrint.h"
#include "Unit6.h"
#include "WaitCursor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace platform;

// Set by the constructor. The destructor clears it only while it still points at this window, so
// an older window's destruction leaves a newer one registered.
TMonthOverviewWindow *MonthOverviewWindow = nullptr;

TMonthOverviewWindow::TMonthOverviewWindow(QWidget *parent) : Form(parent), queries_(DataModule6->ADO_DB)
{
    MonthOverviewWindow = this;
    setWindowTitle("Сводка месяца");
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    PriorButton = new QPushButton("◀");
    PriorButton->setToolTip("Предыдущий месяц");
    ComboBox1 = new QComboBox;
    ComboBox1->addItems(timesheets::MonthNames);
    SpinEdit1 = new QSpinBox;
    SpinEdit1->setRange(1900, 2999);
    NextButton = new QPushButton("▶");
    NextButton->setToolTip("Следующий месяц");
    PrintButton = new QPushButton("Печать…");
    SaveButton = new QPushButton("Сохранить…");
    SaveButton->setToolTip("Сохранить страницу в PDF или PNG");
    ExitButton = new QPushButton("Выход");
    auto *bar = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{PriorButton, ComboBox1, SpinEdit1, NextButton})
        bar->addWidget(w);
    bar->addStretch();
    for (QPushButton *b : {PrintButton, SaveButton, ExitButton})
        bar->addWidget(b);
    for (QPushButton *b : {PriorButton, NextButton, PrintButton, SaveButton, ExitButton})
        b->setAutoDefault(false);

    Page = new MonthOverviewPage;
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(Page, 1);
    resize(1260, 900);

    // QComboBox::activated fires only on the user's own choice, not on setCurrentIndex. The index
    // change inside showMonth therefore does not trigger a second reread.
    connect(ComboBox1, &QComboBox::activated, this, [this] { guarded([this] { reread(); }); });
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { guarded([this] { reread(); }); });
    onClick(PriorButton, [this] { step(-1); });
    onClick(NextButton, [this] { step(1); });
    onClick(PrintButton, [this] { PrintButtonClick(); });
    onClick(SaveButton, [this] { SaveButtonClick(); });
    onClick(ExitButton, [this] { reject(); });

    // What other workstations write into the month, or into the month before that its changes are against.
    auto *changes = new ChangeWatch(
        DataModule6->Changes,
        [this](const ChangeNotice &n) {
            // currentIndex is zero-based, hence the +1. For month 1, addMonths(-1) gives month 12
            // of the year before, so the watch also spans a year boundary.
            const QDate first = timesheets::monthStart(SpinEdit1->value(), ComboBox1->currentIndex() + 1);
            const QDate before = first.addMonths(-1);
            return n.concernsMonth(first.year(), first.month()) || n.concernsMonth(before.year(), before.month());
        },
        this);
    connect(changes, &ChangeWatch::due, this, [this] {
        // A notice that arrives while the window is hidden or under another screen causes no read.
        if (isVisible() && isTopScreen(this))
            guarded([this] { reread(); });
    });
}

TMonthOverviewWindow::~TMonthOverviewWindow()
{
    if (MonthOverviewWindow == this)
        MonthOverviewWindow = nullptr;
}

void TMonthOverviewWindow::showMonth(int year, int month)
{
    {
        // setValue would emit valueChanged and reread before the month is set. Blocking the spin
        // box leaves the single reread below.
        const QSignalBlocker quietYear(SpinEdit1);
        SpinEdit1->setValue(year);
        ComboBox1->setCurrentIndex(month - 1);
    }
    reread();
}

void TMonthOverviewWindow::reread()
{
    WaitCursor wait;
    Page->setOverview(queries_.read(SpinEdit1->value(), ComboBox1->currentIndex() + 1));
}

void TMonthOverviewWindow::step(int months)
{
    // monthStart plus addMonths carries the year. Stepping -1 from month 1 of a year gives month
    // 12 of the year before, and showMonth then sets both pickers.
    const QDate month = timesheets::monthStart(SpinEdit1->value(), ComboBox1->currentIndex() + 1).addMonths(months);
    showMonth(month.year(), month.month());
}

void TMonthOverviewWindow::PrintButtonClick()
{
    previewPage(overviewPaintedPage(Page->overview()));
}

void TMonthOverviewWindow::SaveButtonClick()
{
    savePage(overviewPaintedPage(Page->overview()));
}

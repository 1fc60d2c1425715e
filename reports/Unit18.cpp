/*
 * A report selection form. A product-kind radio group and a period of two dates feed four preview
 * buttons and an Excel export. Each preview button passes its report kind to runReport, which
 * prepares the period report from both dates and the kind index, then previews it. The export
 * button binds the dates to XLS_Rep as data1 and data2, applies the kind filter and exports. While
 * the export runs, the button's caption is rewritten with the written and total counts.
 */
#include "Unit18.h"

#include "DatePicker.h"
#include "PeriodReports.h"
#include "ProductionExport.h"
#include "RadioGroup.h"
#include "ReportPrint.h"
#include "Unit6.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform;

TForm18 *Form18 = nullptr;

TForm18::TForm18(QWidget *parent) : Form(parent), XLS_Rep(DataModule6->ADO_DB, sql::ProductionSummary)
{
    Form18 = this;
    setWindowTitle("Отчеты (8)");
    // Bold captions on the frames only, not on what they hold.
    setStyleSheet("QGroupBox { font-weight: bold; }");

    // Index 0 is all kinds. The index goes unchanged to both the period reports and the export
    // filter, so the two must agree on its meaning.
    RadioGroup1 = new RadioGroup("Вид продукции", {"Все", "Готовая продукция", "Заготовки"});
    RadioGroup1->setItemIndex(0);

    GroupBox1 = new QGroupBox("Период отбора");
    Label1 = new QLabel("с");
    Label2 = new QLabel("по");
    DTPicker1 = newDatePicker();
    DTPicker2 = newDatePicker();
    auto *period = new QGridLayout(GroupBox1);
    period->addWidget(Label1, 0, 0);
    period->addWidget(DTPicker1, 0, 1);
    period->addWidget(Label2, 1, 0);
    period->addWidget(DTPicker2, 1, 1);
    // The reports take the entries before the second date; the printed title names both dates all the same.
    Label3 = new QLabel("не включая");
    DTPicker2->setToolTip("Отчеты берут записи до этого дня: сам этот день в период не входит.");
    Label3->setToolTip(DTPicker2->toolTip());
    period->addWidget(Label3, 1, 2);

    Button4 = new QPushButton("Отчет по рабочим");
    Button2 = new QPushButton("Отчет по продукции");
    Button1 = new QPushButton("Детальный отчет по рабочим");
    Button3 = new QPushButton("Детальный отчет по продукции");
    // The caption doubles as the export's progress and keeps the last count after an export ends.
    Button6 = new QPushButton("Excel (0 из 0)");
    Button5 = new QPushButton("Выход");

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addWidget(GroupBox1);
    // With autoDefault off, Enter in a date picker does not press one of the buttons.
    for (QPushButton *b : {Button4, Button2, Button1, Button3, Button6, Button5}) {
        b->setAutoDefault(false);
        layout->addWidget(b);
    }
    // The form takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    onClick(Button4, [this] { Button4Click(); });
    onClick(Button2, [this] { Button2Click(); });
    onClick(Button1, [this] { Button1Click(); });
    onClick(Button3, [this] { Button3Click(); });
    onClick(Button6, [this] { Button6Click(); });
    onClick(Button5, [this] { Button5Click(); });
}

TForm18::~TForm18()
{
    if (Form18 == this)
        Form18 = nullptr;
}

void TForm18::runReport(PeriodReport which)
{
    previewReport(preparePeriodReport(which, DTPicker1->date(), DTPicker2->date(), RadioGroup1->itemIndex()));
}

void TForm18::Button4Click()
{
    runReport(PeriodReport::ByWorker);
}

void TForm18::Button2Click()
{
    runReport(PeriodReport::ByProduct);
}

void TForm18::Button1Click()
{
    runReport(PeriodReport::DetailedByWorker);
}

void TForm18::Button3Click()
{
    runReport(PeriodReport::DetailedByProduct);
}

void TForm18::Button5Click()
{
    close();
}

void TForm18::Button6Click()
{
    // The parameters are rebound on every click, so the current picker dates and kind always reach
    // the query.
    XLS_Rep.setParam("data1", DTPicker1->date());
    XLS_Rep.setParam("data2", DTPicker2->date());
    applyProductKindFilter(XLS_Rep, RadioGroup1->itemIndex());
    exportProductionSummary(XLS_Rep, [this](int written, int total) {
        Button6->setText(QString("Excel (%1 из %2)").arg(written).arg(total));
    });
}

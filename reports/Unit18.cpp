#include "Unit18.h"

#include "ProductionExport.h"
#include "RadioGroup.h"
#include "Unit16.h"
#include "Unit17.h"
#include "Unit20.h"
#include "Unit21.h"
#include "Unit6.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform;

TForm18 *Form18 = nullptr;

namespace {

const char *const XLS_RepSql = R"(select sum(smena.kol_vo-smena.brak)::numeric as kolvo, vid_oper.vid,
izdel.nom, oper.naimen, color,izdel.massa*sum(smena.kol_vo-smena.brak) as mass 
from accounts_dep.smena,accounts_dep.izdel,accounts_dep.vid_oper, accounts_dep.oper where izdel.id=smena.i_id and vid_oper.id=oper.vid
and oper.id=smena.o_id and smena.data<:data2 and smena.data>=:data1 
group by izdel.nom,color, oper.naimen, vid_oper.vid, izdel.massa order by izdel.nom)";

QDateEdit *datePicker()
{
    auto *picker = new QDateEdit;
    picker->setCalendarPopup(true);
    picker->setDisplayFormat("dd.MM.yyyy");
    return picker;
}

} // namespace

TForm18::TForm18(QWidget *parent) : Form(parent), XLS_Rep(DataModule6->ADO_DB, XLS_RepSql)
{
    Form18 = this;
    setWindowTitle("Отчеты (8)");
    // Bold captions on the frames only, not on what they hold.
    setStyleSheet("QGroupBox { font-weight: bold; }");

    RadioGroup1 = new RadioGroup("Вид продукции", {"Все", "Готовая продукция", "Заготовки"});
    RadioGroup1->setItemIndex(0);

    GroupBox1 = new QGroupBox("Период отбора");
    Label1 = new QLabel("с");
    Label2 = new QLabel("по");
    DTPicker1 = datePicker();
    DTPicker2 = datePicker();
    auto *period = new QGridLayout(GroupBox1);
    period->addWidget(Label1, 0, 0);
    period->addWidget(DTPicker1, 0, 1);
    period->addWidget(Label2, 1, 0);
    period->addWidget(DTPicker2, 1, 1);

    Button4 = new QPushButton("Отчет по рабочим");
    Button2 = new QPushButton("Отчет по продукции");
    Button1 = new QPushButton("Детальный отчет по рабочим");
    Button3 = new QPushButton("Детальный отчет по продукции");
    Button6 = new QPushButton("Excel (0 из 0)");
    Button5 = new QPushButton("Выход");

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addWidget(GroupBox1);
    for (QPushButton *b : {Button4, Button2, Button1, Button3, Button6, Button5}) {
        b->setAutoDefault(false);
        layout->addWidget(b);
    }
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

void TForm18::applyKindFilter(Dataset &query) const
{
    const int kind = RadioGroup1->itemIndex();
    if (kind == 1 || kind == 2) {
        query.setFilter({{"naimen", FieldFilter::Match::Equals, kind - 1}});
        query.setFiltered(true);
    } else {
        query.setFiltered(false);
    }
}

void TForm18::runReport(PrintedReport &report, const QString &titleText)
{
    Dataset &query = report.query();
    // Closed first, so the rows are always those of the period now chosen.
    query.close();
    query.setParam("data1", DTPicker1->date());
    query.setParam("data2", DTPicker2->date());
    applyKindFilter(query);
    const QueryCloser closer(query);
    query.open();
    report.setCaption("QRLabel1", titleText + DTPicker1->date().toString("dd.MM.yyyy") + " по " +
                                      DTPicker2->date().toString("dd.MM.yyyy"));
    report.preview();
}

void TForm18::Button4Click()
{
    runReport(*Form16, "   Отчет по рабочим за период с ");
}

void TForm18::Button2Click()
{
    runReport(*Form17, "   Отчет по продукции за период с ");
}

void TForm18::Button1Click()
{
    runReport(*Form20, "   Детальный отчет по рабочим за период с ");
}

void TForm18::Button3Click()
{
    runReport(*Form21, "   Детальный отчет по продукции за период с ");
}

void TForm18::Button5Click()
{
    close();
}

void TForm18::Button6Click()
{
    XLS_Rep.setParam("data1", DTPicker1->date());
    XLS_Rep.setParam("data2", DTPicker2->date());
    applyKindFilter(XLS_Rep);
    exportProductionSummary(XLS_Rep, [this](int written, int total) {
        Button6->setText(QString("Excel (%1 из %2)").arg(written).arg(total));
    });
}

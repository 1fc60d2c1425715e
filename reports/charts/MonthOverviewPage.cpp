/*
 * Lays out a month overview as a title, six figure tiles and four charts in a two-by-two grid, and
 * paints the same content onto paper. setOverview stores a copy of the overview and fills the
 * tiles. It then rebuilds each chart from that copy, and each new chart replaces and deletes the
 * old chart of its view. paint reproduces the page at a fixed logical width scaled to the target
 * area: it draws the title and tiles itself and renders each chart's scene into its cell.
 * overviewPaintedPage wraps this in a printable page that builds a fresh, hidden page for every
 * paint call.
 */
#include "MonthOverviewPage.h"

#include "PagePrint.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QCursor>
#include <QFontMetricsF>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QSet>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

using namespace overview;

namespace {

// The workers' chart names every worker up to this many; beyond, the bars show the spread, and the window
// names the worker under the pointer.
constexpr int NamedWorkers = 20;
// The width the page is laid out at for paper; its height follows the sheet.
constexpr int PaperWidth = 1200;

// The red is translucent (alpha 38 of 255), so the weekend stripes stay light behind the bars.
const QColor WeekendShade(220, 40, 40, 38);
const QColor MaintenanceColour(150, 150, 150);

// The font of a crowded axis or legend.
QFont smallFont(QFont font)
{
    font.setPointSizeF(7);
    return font;
}

QChart *newChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    QFont font = chart->titleFont();
    font.setBold(true);
    chart->setTitleFont(font);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(smallFont(chart->legend()->font()));
    return chart;
}

// QChartView::setChart releases the previous chart without deleting it, so it is deleted here once
// the new one is in place.
void replaceChart(QChartView *view, QChart *chart)
{
    QChart *old = view->chart();
    view->setChart(chart);
    delete old;
}

// Category labels must differ: a name met again gets its number.
QStringList distinct(const QStringList &names)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &name : names) {
        QString label = name.isEmpty() ? QString("—") : name;
        // A repeat takes the first free number from 2. The same short name twice gives "Иванов
        // И.И." and then "Иванов И.И. (2)". A bar category axis does not accept a category twice.
        for (int n = 2; seen.contains(label); ++n)
            label = QString("%1 (%2)").arg(name).arg(n);
        seen.insert(label);
        out << label;
    }
    return out;
}

// "Иванов Иван Иванович" as a column is labelled: "Иванов И.И.".
QString shortName(const QString &name)
{
    const QStringList parts = name.simplified().split(' ');
    // A single word is returned with its spaces collapsed. So is a name whose second word has at
    // most two letters, as in "Иванов И. И.".
    if (parts.size() < 2 || parts[1].size() <= 2)
        return name.simplified();
    QString s = parts[0] + ' ';
    for (int i = 1; i < parts.size(); ++i)
        s += parts[i].left(1) + '.';
    return s;
}

// The axis of the month's days: a bar stands over its day's number, 0 for the first day. The days are
// numbered every five and the last, so that the numbers fit under a chart half a sheet wide.
QCategoryAxis *dayAxis(const MonthOverview &o)
{
    auto *axis = new QCategoryAxis;
    // Bar i is centred on the value i, so the range from -0.5 to the day count minus 0.5 gives
    // each day a slot one unit wide.
    axis->setRange(-0.5, o.days.size() - 0.5);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (int i = 0; i < o.days.size(); ++i) {
        const int day = i + 1, last = int(o.days.size());
        // For 31 days the labels are 1, 5, 10, 15, 20, 25 and 31. Day 30 is dropped because it is
        // only one day before the last. For 30 days, the last label is 30 itself.
        if (day == 1 || (day % 5 == 0 && last - day > 1) || day == last)
            axis->append(QString::number(day), i);
    }
    axis->setGridLineVisible(false);
    return axis;
}

QValueAxis *valueAxis(double largest, const QString &title = {})
{
    auto *axis = new QValueAxis;
    // The top is 10% above the largest value. An empty or all-zero month gets 1, so the axis still
    // has a range. applyNiceNumbers then rounds the ends.
    axis->setRange(0, largest > 0 ? largest * 1.1 : 1);
    axis->setLabelFormat("%.0f");
    axis->applyNiceNumbers();
    if (!title.isEmpty())
        axis->setTitleText(title);
    return axis;
}

void attach(QChart *chart, QAbstractSeries *series, std::initializer_list<QAbstractAxis *> axes)
{
    // The series has to be in the chart before an axis can be attached. The callers add the axes
    // to the chart first.
    chart->addSeries(series);
    for (QAbstractAxis *axis : axes)
        series->attachAxis(axis);
}

} // namespace

MonthOverviewPage::MonthOverviewPage(QWidget *parent) : QWidget(parent)
{
    Title = new QLabel;
    QFont big = Title->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    Title->setFont(big);

    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(6);
    // There are six tiles. setOverview fills as many as figureTexts supplies, and paint takes the
    // tile height from Tiles[0].
    for (int i = 0; i < 6; ++i) {
        auto *frame = new QFrame;
        frame->setFrameShape(QFrame::StyledPanel);
        auto *column = new QVBoxLayout(frame);
        column->setContentsMargins(8, 4, 8, 4);
        column->setSpacing(0);
        Tile tile{new QLabel, new QLabel, new QLabel};
        QFont value = tile.value->font();
        value.setPointSizeF(value.pointSizeF() * 1.5);
        value.setBold(true);
        tile.value->setFont(value);
        tile.change->setStyleSheet("color: #555555;");
        for (QLabel *label : {tile.caption, tile.value, tile.change})
            column->addWidget(label);
        tiles->addWidget(frame, 1);
        Tiles << tile;
    }

    auto chartView = [] {
        auto *view = new QChartView(new QChart);
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumSize(320, 220);
        return view;
    };
    HoursChart = chartView();
    PayChart = chartView();
    OutputChart = chartView();
    RejectsChart = chartView();
    auto *charts = new QGridLayout;
    charts->setSpacing(6);
    charts->addWidget(HoursChart, 0, 0);
    charts->addWidget(PayChart, 0, 1);
    charts->addWidget(OutputChart, 1, 0);
    charts->addWidget(RejectsChart, 1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Title);
    layout->addLayout(tiles);
    layout->addLayout(charts, 1);
}

void MonthOverviewPage::setOverview(const MonthOverview &o)
{
    overview_ = o;
    Title->setText(QString("Сводка месяца: %1 (изменения — к месяцу «%2»)").arg(o.caption(), o.previousCaption()));
    const QList<FigureText> texts = figureTexts(o);
    // Texts beyond the tile count are dropped. A tile without a text keeps its previous text.
    for (int i = 0; i < Tiles.size() && i < texts.size(); ++i) {
        Tiles[i].caption->setText(texts[i].caption);
        Tiles[i].value->setText(texts[i].value);
        Tiles[i].change->setText(texts[i].change);
    }
    showHours();
    showPay();
    showOutput();
    showRejects();
}

void MonthOverviewPage::showHours()
{
    const MonthOverview &o = overview_;
    QChart *chart = newChart("Часы по дням и сменам, оплата дня");
    QCategoryAxis *days = dayAxis(o);
    chart->addAxis(days, Qt::AlignBottom);

    auto *stack = new QStackedBarSeries;
    const QStringList shifts{"1 смена", "2 смена", "3 смена", "Перераб."};
    for (int k = 0; k < JournalShifts; ++k) {
        auto *set = new QBarSet(shifts[k]);
        for (const Day &d : o.days)
            *set << double(d.shiftHours[k]);
        stack->append(set);
    }
    auto *maintenance = new QBarSet("Хоз. раб.");
    maintenance->setColor(MaintenanceColour);
    double tallest = 0;
    // Pay is held in kopecks and divided by 100 for the rouble axis and line.
    Kopecks dearest = 0;
    for (const Day &d : o.days) {
        *maintenance << double(d.maintenanceHours);
        // tallest is the full stacked height of a day, shifts plus maintenance, so that the
        // highest stack fits under the hours axis.
        double day = double(d.maintenanceHours);
        for (qint64 h : d.shiftHours)
            day += double(h);
        tallest = std::max(tallest, day);
        dearest = std::max(dearest, d.pay);
    }
    stack->append(maintenance);
    QValueAxis *hours = valueAxis(tallest, "часы");
    chart->addAxis(hours, Qt::AlignLeft);

    // Saturdays and Sundays shaded behind the bars, up to the top of the hours axis.
    auto *top = new QLineSeries(chart);
    for (int i = 0; i < o.days.size(); ++i) {
        if (!o.days[i].weekend)
            continue;
        *top << QPointF(i - 0.5, 0) << QPointF(i - 0.5, hours->max()) << QPointF(i + 0.5, hours->max())
             << QPointF(i + 0.5, 0);
    }
    auto *weekends = new QAreaSeries(top);
    weekends->setName("Выходные");
    weekends->setColor(WeekendShade);
    weekends->setPen(Qt::NoPen);
    // The shading is attached before the bars so it is drawn beneath them. Its height is
    // hours->max(), the top after rounding.
    attach(chart, weekends, {days, hours});
    attach(chart, stack, {days, hours});

    // Pay has its own axis on the right, because roubles and hours differ in scale.
    QValueAxis *payAxis = valueAxis(double(dearest) / 100, "р.");
    chart->addAxis(payAxis, Qt::AlignRight);
    auto *pay = new QLineSeries;
    pay->setName("Оплата, р.");
    for (int i = 0; i < o.days.size(); ++i)
        *pay << QPointF(i, double(o.days[i].pay) / 100);
    QPen pen(QColor(20, 20, 20));
    pen.setWidthF(2);
    pay->setPen(pen);
    attach(chart, pay, {days, payAxis});
    replaceChart(HoursChart, chart);
}

void MonthOverviewPage::showPay()
{
    const MonthOverview &o = overview_;
    QChart *chart = newChart(QString("Заработок рабочих за месяц, р. (%1, по убыванию)").arg(o.workers.size()));
    QStringList names;
    auto *set = new QBarSet("Заработок, р.");
    for (const WorkerPay &w : o.workers) {
        names << shortName(w.name);
        *set << double(w.pay) / 100;
    }
    auto *workers = new QBarCategoryAxis;
    workers->append(distinct(names));
    // Above NamedWorkers the labels are hidden, and the hover tooltip below names the worker
    // instead.
    if (o.workers.size() > NamedWorkers) {
        workers->setLabelsVisible(false);
    } else {
        workers->setLabelsAngle(-90);
        workers->setLabelsFont(smallFont(workers->labelsFont()));
    }
    chart->addAxis(workers, Qt::AlignBottom);
    // The first worker's pay is taken as the largest, matching the descending order the title
    // announces. No workers gives an axis from 0 to 1.
    QValueAxis *money = valueAxis(o.workers.isEmpty() ? 0 : double(o.workers.first().pay) / 100);
    chart->addAxis(money, Qt::AlignLeft);

    auto *bars = new QBarSeries;
    bars->append(set);
    attach(chart, bars, {workers, money});
    // Who a bar is, under the pointer.
    connect(set, &QBarSet::hovered, this, [this](bool on, int index) {
        if (on && index >= 0 && index < overview_.workers.size())
            QToolTip::showText(QCursor::pos(), overview_.workers[index].name + ": " +
                                                   moneyText(overview_.workers[index].pay) + " р.");
        else
            QToolTip::hideText();
    });

    auto *average = new QLineSeries;
    average->setName("Среднее: " + moneyText(o.averagePay()) + " р.");
    const double mean = double(o.averagePay()) / 100;
    *average << QPointF(-0.5, mean) << QPointF(o.workers.size() - 0.5, mean);
    QPen pen(QColor(200, 30, 30));
    pen.setWidthF(2);
    pen.setStyle(Qt::DashLine);
    average->setPen(pen);
    attach(chart, average, {workers, money});
    replaceChart(PayChart, chart);
}

void MonthOverviewPage::showOutput()
{
    const MonthOverview &o = overview_;
    QChart *chart = newChart("Выпуск по дням, годных шт.");
    QCategoryAxis *days = dayAxis(o);
    chart->addAxis(days, Qt::AlignBottom);
    auto *finished = new QBarSet("Готовая продукция");
    auto *blanks = new QBarSet("Заготовки");
    double tallest = 0;
    for (const Day &d : o.days) {
        *finished << double(d.finished);
        *blanks << double(d.blanks);
        // The stack is finished pieces plus blanks, so the axis is scaled by their sum.
        tallest = std::max(tallest, double(d.finished + d.blanks));
    }
    QValueAxis *pieces = valueAxis(tallest);
    chart->addAxis(pieces, Qt::AlignLeft);
    auto *stack = new QStackedBarSeries;
    stack->append(finished);
    stack->append(blanks);
    attach(chart, stack, {days, pieces});
    replaceChart(OutputChart, chart);
}

void MonthOverviewPage::showRejects()
{
    const MonthOverview &o = overview_;
    QChart *chart = newChart(QString("Доля брака по видам операций, %: %1 наибольших").arg(MostRejectedKinds));
    chart->legend()->hide();
    // The largest share on top: a horizontal chart lays its first category at the bottom. Each kind with its
    // counts.
    QStringList kinds;
    auto *set = new QBarSet("Брак, %");
    double largest = 0;
    for (auto it = o.rejects.crbegin(); it != o.rejects.crend(); ++it) {
        kinds << QString("%1: %2 из %3").arg(it->kind, QLocale().toString(it->rejects), QLocale().toString(it->quantity));
        *set << it->percent();
        largest = std::max(largest, it->percent());
    }
    auto *axis = new QBarCategoryAxis;
    axis->append(distinct(kinds));
    chart->addAxis(axis, Qt::AlignLeft);
    auto *share = new QValueAxis;
    // The same 10% headroom and fallback of 1 as valueAxis, but with one decimal, since shares can
    // be small.
    share->setRange(0, largest > 0 ? largest * 1.1 : 1);
    share->setLabelFormat("%.1f");
    share->applyNiceNumbers();
    chart->addAxis(share, Qt::AlignBottom);
    auto *bars = new QHorizontalBarSeries;
    bars->append(set);
    attach(chart, bars, {axis, share});
    // An empty list still builds an empty chart, and the title says there are no rejects.
    if (o.rejects.isEmpty())
        chart->setTitle(chart->title() + " (брака нет)");
    replaceChart(RejectsChart, chart);
}

void MonthOverviewPage::paint(QPainter &painter, const QRectF &area)
{
    // The logical height keeps the area's aspect ratio. For an area twice as wide as it is high,
    // the height is 600 units, so the scale below is equal in x and y.
    const double width = PaperWidth, height = PaperWidth * area.height() / area.width();
    const double gap = 6, padding = 8;
    // Measured against the painter's device, so line heights match the printer's resolution rather
    // than the screen's.
    auto lineHeight = [&painter](const QLabel *label) { return QFontMetricsF(label->font(), painter.device()).height(); };
    painter.save();
    painter.translate(area.topLeft());
    painter.scale(area.width() / width, area.height() / height);

    const double titleHeight = lineHeight(Title) * 1.5;
    painter.setFont(Title->font());
    painter.drawText(QRectF(0, 0, width, titleHeight), int(Qt::AlignLeft | Qt::AlignVCenter), Title->text());
    double top = titleHeight + gap;

    // All tiles share the fonts of tile 0, so one height serves every tile. Tiles must not be
    // empty.
    double tileHeight = 2 * padding;
    for (const QLabel *label : {Tiles[0].caption, Tiles[0].value, Tiles[0].change})
        tileHeight += lineHeight(label);
    // Six tiles and five gaps share the width: (1200 - 30) / 6 = 195 units each.
    const double tileWidth = (width - gap * (Tiles.size() - 1)) / Tiles.size();
    for (int i = 0; i < Tiles.size(); ++i) {
        const QRectF box(i * (tileWidth + gap), top, tileWidth, tileHeight);
        painter.setPen(QColor(190, 190, 190));
        painter.drawRect(box);
        double y = box.top() + padding;
        for (const QLabel *label : {Tiles[i].caption, Tiles[i].value, Tiles[i].change}) {
            painter.setPen(label == Tiles[i].change ? QColor(0x55, 0x55, 0x55) : QColor(Qt::black));
            painter.setFont(label->font());
            const QRectF line(box.left() + padding, y, box.width() - 2 * padding, lineHeight(label));
            painter.drawText(line, int(Qt::AlignLeft | Qt::AlignVCenter), label->text());
            y += line.height();
        }
    }
    top += tileHeight + gap;

    // The charts two by two, as the window shows them, each laid out anew for its part of the sheet.
    const double chartWidth = (width - gap) / 2, chartHeight = (height - top - gap) / 2;
    const QList<QChartView *> views{HoursChart, PayChart, OutputChart, RejectsChart};
    for (int i = 0; i < views.size(); ++i) {
        const QRectF target((i % 2) * (chartWidth + gap), top + (i / 2) * (chartHeight + gap), chartWidth, chartHeight);
        QChart *chart = views[i]->chart();
        chart->resize(target.size());
        // Delivers the layout work that the resize posted, so that the chart is laid out at its
        // new size before it is rendered.
        QCoreApplication::sendPostedEvents();
        // Renders the chart's own scene rectangle into the cell, scaled to fit it.
        views[i]->scene()->render(&painter, target, chart->sceneBoundingRect());
    }
    painter.restore();
}

platform::PaintedPage overviewPaintedPage(const MonthOverview &overview)
{
    platform::PaintedPage page;
    page.title = "Сводка месяца " + overview.caption();
    page.orientation = QPageLayout::Landscape;
    // The overview is captured by value, so the page can still be printed after the window moves
    // to another month.
    page.paint = [overview](QPainter &painter, const QRectF &area) {
        // A page of its own, never shown, so the window's charts keep their size.
        MonthOverviewPage sheet;
        sheet.setOverview(overview);
        sheet.paint(painter, area);
    };
    return page;
}

// The month overview as one page: its title, the row of figures and the four charts. The window shows it;
// printed, or saved as PDF or PNG, it is painted again as shown, laid out on an A4 landscape sheet.
#pragma once

#include "MonthOverview.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPainter;
class QRectF;

namespace platform {
struct PaintedPage;
}

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
QT_END_NAMESPACE

class MonthOverviewPage : public QWidget {
    Q_OBJECT
public:
    explicit MonthOverviewPage(QWidget *parent = nullptr);

    // Shows the month: the figures with their changes and the charts built anew.
    void setOverview(const overview::MonthOverview &overview);
    const overview::MonthOverview &overview() const { return overview_; }
    // Paints the page into the area (in the screen's pixels) as the window arranges it: the title, the
    // row of figures, the charts two by two.
    void paint(QPainter &painter, const QRectF &area);

    QLabel *Title;
    // The row of figures, in the order of overview::figureTexts().
    struct Tile {
        QLabel *caption, *value, *change;
    };
    QList<Tile> Tiles;
    // Hours per day stacked by shift with maintenance works, weekends marked, the day's pay on a second axis.
    QChartView *HoursChart;
    // The workers' pay, the largest first, with the month's average.
    QChartView *PayChart;
    // Good pieces per day, finished products and blanks.
    QChartView *OutputChart;
    // The operation kinds with the largest share of rejects.
    QChartView *RejectsChart;

private:
    void showHours();
    void showPay();
    void showOutput();
    void showRejects();

    overview::MonthOverview overview_;
};

// The page of the month as the window shows it, for the preview, the printer, PDF and PNG.
platform::PaintedPage overviewPaintedPage(const overview::MonthOverview &overview);

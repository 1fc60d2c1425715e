// The "Сводка месяца" window through the journal's menu: who may open it, what its figures and charts show,
// the month picker, other workstations' changes, and the page printed or saved as PDF and PNG.
#include "AccessCodes.h"
#include "AppHarness.h"
#include "ChangeFeed.h"
#include "Clock.h"
#include "CommandLine.h"
#include "MonthOverviewPage.h"
#include "MonthOverviewWindow.h"
#include "PagePrint.h"
#include "ScopedLocale.h"
#include "Unit1.h"
#include "Unit6.h"

#include <QAction>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QBarSeries>
#include <QTemporaryDir>
#include <QTest>

using namespace overview;
namespace Clock = platform::Clock;
using namespace testing;

namespace {

constexpr int WithinASecond = 1000;

// The print preview and the file dialog, answered: the pages shown are kept, the file chosen is given.
class PagesShown : public platform::PagePreviewBackend {
public:
    PagesShown() { platform::setPagePreviewBackend(this); }
    ~PagesShown() override { platform::setPagePreviewBackend(nullptr); }
    void previewPage(const platform::PaintedPage &page) override { previewed << page.title; }
    QString chooseSaveFile(const platform::PaintedPage &) override { return saveAs; }

    QStringList previewed;
    QString saveAs;
};

// The values of a chart's bar set or line, by the set's or line's name.
QList<double> seriesValues(QChartView *view, const QString &name)
{
    QList<double> values;
    for (QAbstractSeries *series : view->chart()->series()) {
        if (auto *bars = qobject_cast<QAbstractBarSeries *>(series)) {
            for (QBarSet *set : bars->barSets())
                if (set->label() == name)
                    for (int i = 0; i < set->count(); ++i)
                        values << set->at(i);
        } else if (auto *line = qobject_cast<QLineSeries *>(series); line && line->name().startsWith(name)) {
            for (const QPointF &p : line->points())
                values << p.y();
        }
    }
    return values;
}

QStringList tiles(const MonthOverviewPage *page)
{
    QStringList texts;
    for (const MonthOverviewPage::Tile &t : page->Tiles)
        texts << t.caption->text() + ": " + t.value->text() + " (" + t.change->text() + ")";
    return texts;
}

QStringList expectedTiles(const MonthOverview &o)
{
    QStringList texts;
    for (const FigureText &t : figureTexts(o))
        texts << t.caption + ": " + t.value + " (" + t.change + ")";
    return texts;
}

} // namespace

class TestMonthOverviewWindow : public QObject {
    Q_OBJECT

    const ScopedLocale keptLocale;
    std::unique_ptr<TestDatabase> db;
    QTemporaryDir dir;
    int ivanov = 0, petrov = 0, planing = 0;

    MonthOverview read(int year, int month)
    {
        const auto dm = db->connectedDataModule();
        return MonthOverviewQueries(dm->ADO_DB).read(year, month);
    }

    // Opens the overview from the journal's menu with the code; the script runs while it is shown.
    void open(AppHarness &app, const QString &code, std::function<void(TMonthOverviewWindow *)> script)
    {
        app.dialogs->onModal<TMonthOverviewWindow>(std::move(script));
        app.login(code, [](TForm1 *j) {
            emit j->N7->menu()->aboutToShow();
            j->MonthOverviewAction->trigger();
        });
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void init()
    {
        db = std::make_unique<TestDatabase>();
        ivanov = db->addWorker("Иванов Иван Иванович");
        petrov = db->addWorker("Петров Пётр Петрович");
        planing = db->addOperation("Вагонка 12х96", "Строжка", 1.5);
        const int painting = db->addOperation("Дверь ДГ", "Покраска", 2.25);
        db->addEntry(ivanov, planing, 1, QDate(2024, 3, 4), 8, 10, 1, 1.5);
        db->addEntry(petrov, painting, 2, QDate(2024, 3, 4), 4, 8, 2, 2.25, "ok");
        db->addEntry(petrov, planing, 4, QDate(2024, 3, 9), 3, 6, 0, 1.5);
        db->addEntry(ivanov, planing, 1, QDate(2024, 2, 20), 8, 30, 0, 1.5);
        db->addMaintenance(petrov, 7777, 1101, QDate(2024, 3, 5), 2, 100);
        Clock::set(QDateTime(QDate(2024, 3, 6), QTime(10, 0)));
    }
    void cleanup()
    {
        Clock::set({});
        db.reset();
    }

    // Full access and the reporting role open it; the foreman and the warehouse find it disabled.
    void opensForItsRoles_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("opens");
        QTest::newRow("full access") << accessCode("full") << true;
        QTest::newRow("reporting") << accessCode("reporting") << true;
        QTest::newRow("foreman") << accessCode("foreman") << false;
        QTest::newRow("warehouse") << accessCode("warehouse") << false;
    }
    void opensForItsRoles()
    {
        QFETCH(QString, code);
        QFETCH(bool, opens);
        AppHarness app(*db);
        bool enabled = !opens;
        app.dialogs->onModal<TMonthOverviewWindow>([](TMonthOverviewWindow *) {});
        app.login(code, [&](TForm1 *j) {
            emit j->N7->menu()->aboutToShow();
            enabled = j->MonthOverviewAction->isEnabled();
            j->MonthOverviewClick();
        });
        QCOMPARE(enabled, opens);
        QCOMPARE(app.dialogs->modalsShown.count("TMonthOverviewWindow"), opens ? 1 : 0);
        QVERIFY(app.dialogs->errors.isEmpty());
    }

    // The journal date's month: the row of figures against February and every chart's series as read.
    void showsTheJournalDatesMonth()
    {
        const MonthOverview march = read(2024, 3);
        AppHarness app(*db);
        open(app, accessCode("full"), [&](TMonthOverviewWindow *w) {
            QCOMPARE(w->ComboBox1->currentText(), QString("Март"));
            QCOMPARE(w->SpinEdit1->value(), 2024);
            QCOMPARE(w->Page->Title->text(), QString("Сводка месяца: Март 2024 (изменения — к месяцу «Февраль 2024»)"));
            QCOMPARE(tiles(w->Page), expectedTiles(march));
            QCOMPARE(tiles(w->Page)[0], QString("Записей: 4 (+3 (+300.0 %))"));

            QList<double> shift1(31, 0), overtime(31, 0), works(31, 0), pay(31, 0), finished(31, 0);
            shift1[3] = 8;
            overtime[8] = 3;
            works[4] = 2;
            pay[3] = 13.5 + 13.5;
            pay[4] = 200;
            pay[8] = 9;
            finished[3] = 9 + 6;
            finished[8] = 6;
            QCOMPARE(seriesValues(w->Page->HoursChart, "1 смена"), shift1);
            QCOMPARE(seriesValues(w->Page->HoursChart, "Перераб."), overtime);
            QCOMPARE(seriesValues(w->Page->HoursChart, "Хоз. раб."), works);
            QCOMPARE(seriesValues(w->Page->HoursChart, "Оплата"), pay);
            QCOMPARE(seriesValues(w->Page->OutputChart, "Готовая продукция"), finished);
            // Petrov 13.50 + 9.00 + 200.00, Ivanov 13.50; the average of the two beside them.
            QCOMPARE(seriesValues(w->Page->PayChart, "Заработок, р."), (QList<double>{222.5, 13.5}));
            QCOMPARE(seriesValues(w->Page->PayChart, "Среднее"), (QList<double>{118, 118}));
            // Painting 2 of 8, planing 1 of 16.
            QCOMPARE(seriesValues(w->Page->RejectsChart, "Брак, %"), (QList<double>{6.25, 25}));
        });
        QVERIFY(app.dialogs->errors.isEmpty());
    }

    // The arrows and the lists move to another month; a month without entries shows zeros.
    void theMonthPickerShowsAnotherMonth()
    {
        AppHarness app(*db);
        open(app, accessCode("reporting"), [&](TMonthOverviewWindow *w) {
            click(w->PriorButton);
            QCOMPARE(w->ComboBox1->currentText(), QString("Февраль"));
            QCOMPARE(tiles(w->Page), expectedTiles(read(2024, 2)));
            w->SpinEdit1->setValue(2023);
            QCOMPARE(w->Page->overview().year, 2023);
            QCOMPARE(tiles(w->Page)[0], QString("Записей: 0 (без изменений)"));
            w->SpinEdit1->setValue(2024);
            click(w->NextButton);
            click(w->NextButton);
            QCOMPARE(w->Page->overview().month, 4);
            QCOMPARE(tiles(w->Page)[0], QString("Записей: 0 (-4 (-100.0 %))"));
        });
        QVERIFY(app.dialogs->errors.isEmpty());
    }

    // Another workstation's entry of the month, and one of the month before, show within a second.
    void followsOtherWorkstations()
    {
        AppHarness app(*db);
        open(app, accessCode("full"), [&](TMonthOverviewWindow *w) {
            db->addEntry(ivanov, planing, 3, QDate(2024, 3, 20), 5, 4, 0, 1.5);
            QTRY_COMPARE_WITH_TIMEOUT(w->Page->Tiles[0].value->text(), QString("5"), WithinASecond);
            db->addEntry(ivanov, planing, 3, QDate(2024, 2, 21), 5, 4, 0, 1.5);
            QTRY_COMPARE_WITH_TIMEOUT(w->Page->Tiles[0].change->text(), QString("+3 (+150.0 %)"), WithinASecond);
            QCOMPARE(tiles(w->Page), expectedTiles(read(2024, 3)));
        });
        QVERIFY(app.dialogs->errors.isEmpty());
    }

    // "Печать…" previews the page; "Сохранить…" writes it as the chosen file's ending asks: a PDF whose
    // figures read back, a PNG picture of the A4 landscape sheet.
    void printsAndSavesThePage()
    {
        PagesShown pages;
        AppHarness app(*db);
        open(app, accessCode("full"), [&](TMonthOverviewWindow *w) {
            click(w->PrintButton);
            pages.saveAs = dir.filePath("overview.pdf");
            click(w->SaveButton);
            pages.saveAs = dir.filePath("overview.png");
            click(w->SaveButton);
        });
        QVERIFY(app.dialogs->errors.isEmpty());
        QCOMPARE(pages.previewed, QStringList{"Сводка месяца Март 2024"});
        const QString text = pdfText(dir.filePath("overview.pdf")).simplified();
        QVERIFY2(text.startsWith("Сводка месяца: Март 2024 (изменения — к месяцу «Февраль 2024»)"), qPrintable(text));
        // The row of figures as three lines: the captions, the values, the changes.
        QStringList captions, values, changes;
        for (const FigureText &t : figureTexts(read(2024, 3))) {
            captions << t.caption;
            values << t.value;
            changes << t.change;
        }
        for (const QStringList &line : {captions, values, changes})
            QVERIFY2(text.contains(line.join(' ')), qPrintable(line.join(' ') + " in " + text));
        const QImage png(dir.filePath("overview.png"));
        QCOMPARE(png.size(), QSize(1754, 1240)); // 297 × 210 mm at 150 dots an inch
        // White margins, something painted inside them.
        int painted = 0;
        for (int y = 0; y < png.height(); y += 10)
            for (int x = 0; x < png.width(); x += 10)
                painted += png.pixelColor(x, y) != Qt::white;
        QVERIFY(png.pixelColor(10, 10) == Qt::white);
        QVERIFY2(painted > png.width() * png.height() / 100 / 20, qPrintable(QString::number(painted)));
    }
};

QTEST_MAIN(TestMonthOverviewWindow)
#include "test_month_overview_window.moc"

// The report engine on its documents: band order, group totals, pages, and a PDF read back.
#include "CommandLine.h"
#include "Report.h"
#include "ReportPrint.h"
#include "ReportRows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace platform;
using testing::entries;
using testing::pdfText;

namespace {

// Builds a band from its height and elements; the elements are moved in, so a caller's list is not
// copied.
ReportBand band(double height, QList<ReportElement> elements)
{
    ReportBand b;
    b.height = height;
    b.elements = std::move(elements);
    return b;
}

// Layout under test: a title header, an outer group keyed on q.fio and an inner one keyed on nom,
// a detail row, a summary and a page-number footer. Both group footers mark their sums as
// resetting, so each footer totals only its own group's rows. The summary's sum is not resetting,
// so it totals every row.
ReportLayout byWorkerAndProduct()
{
    ReportLayout l;
    l.header = band(5, {reportTitle("Title", 0)});
    l.groups = {
        {"q.fio", band(5, {reportField("fio", 0)}), band(5, {reportCentred("sum(summa)", 150, 30).masked("#0.00").resetting()})},
        {"nom", band(5, {reportField("nom", 0)}),
         band(5, {reportCentred("sum(kolvo)", 120, 20).resetting(), reportCentred("sum(summa)", 150, 30).masked("#0.000").resetting()})},
    };
    // The colour expression prints a space for color 0, " (грунт)" for 1 and " (RAL: n)"
    // otherwise; with color 7 the detail reads " (RAL: 7)".
    l.detail = band(4, {reportField("IF(color>0,if(color=1,' (грунт)',' (RAL: '+STR(color)+')'),' ')", 10, 40),
                        reportCentred("kolvo", 120, 20), reportCentred("summa", 150, 30).masked("#0.000")});
    // Worked total from entries(): Petrov 12.5 + 0.125 + 7 = 19.625 and Sidorov 1.1, so 20.725
    // prints as "20.73" under #0.00.
    l.summary = band(6, {reportLabel("Итого:", 100), reportCentred("sum(summa)", 150, 30).masked("#0.00")});
    l.pageFooter = band(4, {reportField("PAGENUMBER", 176)});
    return l;
}

// Flattens each printed band into "kind: text | text", so a whole document can be compared as one
// list of strings.
QStringList kindsAndTexts(const ReportDocument &doc)
{
    QStringList out;
    for (const PrintedBand &b : doc.bands())
        out << b.kind + ": " + b.texts.join(" | ");
    return out;
}

// Rows read forward as a query's rows are read from the server: a row already passed by more than two is
// gone, and asking for it is a fault of the generator.
class ForwardRows : public ReportSource {
public:
    // Only a reference to the rows is kept, so the TableReportSource must outlive this wrapper.
    explicit ForwardRows(const TableReportSource &rows) : rows_(rows) {}
    QString name() const override { return rows_.name(); }
    // The highest row asked about stands for the generator's read position; value() checks its
    // reads against it.
    bool hasRow(int row) const override
    {
        reached_ = std::max(reached_, row);
        return rows_.hasRow(row);
    }
    bool hasField(const QString &field) const override { return rows_.hasField(field); }
    QVariant value(int row, const QString &field) const override
    {
        // Only the reached row and the two before it can be read. With reached_ at 10, rows 8 to
        // 10 pass, while 7 or 11 throw out_of_range and fail the test.
        if (row > reached_ || row < reached_ - 2)
            throw std::out_of_range(QString("row %1 asked for at row %2").arg(row).arg(reached_).toStdString());
        return rows_.value(row, field);
    }

private:
    const TableReportSource &rows_;
    // Mutable because hasRow and value are const overrides. At -1, any value() call made before
    // hasRow throws.
    mutable int reached_ = -1;
};

} // namespace

class TestReportEngine : public QObject {
    Q_OBJECT

private slots:
    // An expression naming an unknown field must make generateReport throw invalid_argument.
    void layoutWithABadExpressionIsRefused()
    {
        const TableReportSource rows = entries();
        ReportLayout l = byWorkerAndProduct();
        l.detail.elements << reportField("STR(missing)", 0);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, generateReport(l, rows));
    }

    // entries() gives Petrov with two Вагонка rows and one Щит row, then Sidorov with one Щит row.
    // Вагонка's footer is 10 + 5 = 15 and 12.5 + 0.125 = 12.625; Petrov's footer is 12.625 + 7 =
    // 19.625, printed "19.63".
    void groupsBreakFromTheOutsideAndTotalsReset()
    {
        const TableReportSource rows = entries();
        const ReportDocument doc = generateReport(byWorkerAndProduct(), rows, {{"Title", "Отчет"}});
        QCOMPARE(doc.pages.size(), 1);
        QCOMPARE(kindsAndTexts(doc), (QStringList{
                                         "header: Отчет",
                                         "group 1: Петров",
                                         "group 2: Вагонка",
                                         "detail:   | 10 | 12.500",
                                         "detail:  (грунт) | 5 | 0.125",
                                         "footer 2: 15 | 12.625",
                                         "group 2: Щит",
                                         "detail:  (RAL: 7) | 2 | 7.000",
                                         "footer 2: 2 | 7.000",
                                         "footer 1: 19.63",
                                         // The same product for the next worker is a new product group.
                                         "group 1: Сидоров",
                                         "group 2: Щит",
                                         "detail:   | 4 | 1.100",
                                         "footer 2: 4 | 1.100",
                                         "footer 1: 1.10",
                                         "summary: Итого: | 20.73",
                                         "page footer: 1",
                                     }));
        // The header group's spacer, then the bands one under the other.
        const QList<PrintedBand> bands = doc.bands();
        // The header ends at 5, and a 0.5 spacer puts group 1 at 5.5; group 1 is 5 high, so group
        // 2 starts at 10.5.
        QCOMPARE(bands[1].rect.top(), 5.5);
        QCOMPARE(bands[2].rect.top(), 10.5);
        // The page footer is pinned to the bottom of the 277-high portrait printable area.
        QCOMPARE(doc.bands("page footer").first().rect.bottom(), 277.0);
    }

    // With no rows, no group or detail band prints, but the header, a zero summary ("0.00") and
    // the page footer still make one page.
    void emptySourceGivesOnePageWithZeroTotals()
    {
        const TableReportSource none("q", {"fio", "nom", "kolvo", "summa", "color"}, {});
        const ReportDocument doc = generateReport(byWorkerAndProduct(), none, {{"Title", "Отчет"}});
        QCOMPARE(doc.pages.size(), 1);
        QCOMPARE(kindsAndTexts(doc), (QStringList{"header: Отчет", "summary: Итого: | 0.00", "page footer: 1"}));
    }

    void longReportsBreakIntoPages()
    {
        QList<QVariantList> many;
        // Names are zero-padded to three digits, e.g. "Рабочий 007", so each of the 100 rows is
        // its own worker group.
        for (int i = 0; i < 100; ++i)
            many << QVariantList{QString("Рабочий %1").arg(i, 3, 10, QChar('0')), "Щит", 1, 1.0, 0};
        const TableReportSource rows("q", {"fio", "nom", "kolvo", "summa", "color"}, many);

        ReportLayout l = byWorkerAndProduct();
        const ReportDocument doc = generateReport(l, rows, {{"Title", "Отчет"}});
        QVERIFY(doc.pages.size() > 1);
        // The body must end above the page footer's band. Every band except the last one, the
        // footer, is checked against that line, with 1e-9 allowed for rounding.
        double bodyBottom = doc.printableSize().height() - l.pageFooter.height;
        for (int p = 0; p < doc.pages.size(); ++p) {
            const QList<PrintedBand> &bands = doc.pages[p].bands;
            QCOMPARE(bands.last().kind, QString("page footer"));
            QCOMPARE(bands.last().texts, QStringList{QString::number(p + 1)});
            for (const PrintedBand &b : bands.mid(0, bands.size() - 1))
                QVERIFY(b.rect.bottom() <= bodyBottom + 1e-9);
        }
        // By default the header prints only once, on the first page.
        QCOMPARE(doc.bands("header").size(), 1);
        QCOMPARE(doc.bands("detail").size(), 100);
        // 100 rows of summa 1.0 make a summary of "100.00".
        QCOMPARE(doc.bands("summary").first().texts.last(), QString("100.00"));

        // A header printed on every page comes first on each of them.
        l.headerOnEveryPage = true;
        // The landscape printable area is only 190 high, so the same rows need more pages.
        l.orientation = ReportOrientation::Landscape;
        const ReportDocument landscape = generateReport(l, rows, {{"Title", "Отчет"}});
        QVERIFY(landscape.pages.size() > doc.pages.size());
        for (const ReportPage &page : landscape.pages) {
            QCOMPARE(page.bands.first().kind, QString("header"));
            // When printed on every page, the header is the first band of each page and sits at
            // its top edge.
            QCOMPARE(page.bands.first().rect.top(), 0.0);
        }
        QCOMPARE(landscape.printableSize(), QSizeF(277, 190));
    }

    // Wherever the page ends, a heading keeps its first line, a total its last line, and a page that goes
    // on with a worker or a product names them again.
    void pageBreaksKeepHeadingsWithTheirRows()
    {
        // Growing Petrov's group from 40 to 75 rows moves the page end across every position
        // around the group changes that follow.
        for (int first = 40; first <= 75; ++first) {
            QList<QVariantList> rows;
            for (int i = 0; i < first; ++i)
                rows << QVariantList{"Петров", "Вагонка", 1, 1.0, 0};
            for (const char *product : {"Щит", "Брус"})
                for (int i = 0; i < 40; ++i)
                    rows << QVariantList{"Сидоров", product, 1, 1.0, 0};
            const TableReportSource source("q", {"fio", "nom", "kolvo", "summa", "color"}, rows);
            const ReportDocument doc = generateReport(byWorkerAndProduct(), source, {{"Title", "Отчет"}});
            const QString context = QString("%1 rows first").arg(first);
            // Generated page by page over rows read forward, the report is the same; its page footer names
            // the worker of the page's last row.
            ReportLayout footed = byWorkerAndProduct();
            // The extra footer field reads fio, so the streamed and the whole-document runs must
            // agree on which row a page footer is evaluated on.
            footed.pageFooter.elements << reportField("fio", 100, 40);
            QList<ReportPage> streamed;
            // generateReportPages returns the number of pages it handed to the callback.
            QCOMPARE(generateReportPages(footed, ForwardRows(source), {{"Title", "Отчет"}},
                                         [&](const ReportPage &page) { streamed << page; }),
                     int(doc.pages.size()));
            // The streamed pages are wrapped in a document with the other members empty, so that
            // kindsAndTexts can compare them with a whole run of the same footed layout.
            QCOMPARE(kindsAndTexts(ReportDocument{{}, {}, {}, {}, streamed}),
                     kindsAndTexts(generateReport(footed, source, {{"Title", "Отчет"}})));
            QCOMPARE(doc.bands("detail").size(), int(rows.size()));
            QCOMPARE(doc.bands("summary").first().texts.last(), QString("%1.00").arg(rows.size()));
            QString worker, product;
            for (int p = 0; p < doc.pages.size(); ++p) {
                // The page footer is dropped, leaving only the page's body bands.
                const QList<PrintedBand> bands = doc.pages[p].bands.mid(0, doc.pages[p].bands.size() - 1);
                // A page may not end on a group heading; the heading must move with its first row.
                QVERIFY2(!bands.last().kind.startsWith("group"), qPrintable(context));
                if (p > 0) {
                    // Every page after the first re-opens both groups before its first detail row.
                    QVERIFY2(bands.size() > 2 && bands[0].kind == "group 1" && bands[1].kind == "group 2"
                                 && bands[2].kind == "detail",
                             qPrintable(context));
                    // A repeated heading carries " (продолжение)" and must name the worker or
                    // product left open at the end of the page before.
                    const QString goesOn = " (продолжение)";
                    if (bands[0].texts.first().endsWith(goesOn))
                        QCOMPARE(bands[0].texts.first(), worker + goesOn);
                    if (bands[1].texts.first().endsWith(goesOn))
                        QCOMPARE(bands[1].texts.first(), product + goesOn);
                }
                // Records the last worker and product seen on this page, without the suffix, for
                // checking the next page.
                for (const PrintedBand &b : bands) {
                    if (b.kind == "group 1")
                        worker = QString(b.texts.first()).remove(" (продолжение)");
                    if (b.kind == "group 2")
                        product = QString(b.texts.first()).remove(" (продолжение)");
                }
            }
        }
    }

    // A PDF takes the path's place only once it is whole: a report broken off part way leaves the file it
    // was to replace as it was, and nothing of itself.
    void pdfBrokenOffLeavesTheFileAsItWas()
    {
        // 200 rows give enough pages for the write to be broken off after page 3.
        QList<QVariantList> many;
        for (int i = 0; i < 200; ++i)
            many << QVariantList{QString("Рабочий %1").arg(i), "Щит", 1, 1.0, 0};
        const TableReportSource rows("q", {"fio", "nom", "kolvo", "summa", "color"}, many);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("Отчет.pdf");
        // The existing file stands for an earlier report, which the broken write must not touch.
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the report of last month");
        old.close();

        // StreamedReport pairs a sheet with a callback that feeds pages to a sink. This callback
        // throws once it has passed page 3, whose footer text is "3".
        const StreamedReport broken{reportSheet(byWorkerAndProduct(), "Отчет"), [&](const ReportPageSink &sink) {
                                        return generateReportPages(byWorkerAndProduct(), rows, {},
                                                                   [&](const ReportPage &page) {
                                                                       sink(page);
                                                                       if (page.bands.last().texts == QStringList{"3"})
                                                                           throw std::runtime_error("server gone");
                                                                   });
                                    }};
        // The exception from the page callback reaches the caller of writeReportPdf.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, writeReportPdf(broken, pdf));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the report of last month"));
        old.close();
        // Only the old file is in the directory, so the broken write left no partial or temporary
        // file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Отчет.pdf"});

        // Whole, it replaces the file, and says how many pages it painted.
        const StreamedReport whole{reportSheet(byWorkerAndProduct(), "Отчет"), [&](const ReportPageSink &sink) {
                                       return generateReportPages(byWorkerAndProduct(), rows, {}, sink);
                                   }};
        int pages = 0;
        // An empty string means success, and the page count comes back through the pointer.
        QCOMPARE(writeReportPdf(whole, pdf, &pages), QString());
        QCOMPARE(pages, int(generateReport(byWorkerAndProduct(), rows).pages.size()));
        // pdfText ends each page with a form feed, so the number of form feeds equals the pages
        // painted.
        QCOMPARE(pdfText(pdf).count('\f'), pages);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Отчет.pdf"});
    }

    void pdfReadsBack()
    {
        QList<QVariantList> many = {{"Петров", "Вагонка", 10, 12.5, 0}, {"Сидоров", "Щит", 4, 1.1, 1}};
        for (int i = 0; i < 60; ++i)
            many << QVariantList{"Яковлев", QString("Изделие %1").arg(i), 1, 2.0, 0};
        const TableReportSource rows("q", {"fio", "nom", "kolvo", "summa", "color"}, many);
        const ReportDocument doc = generateReport(byWorkerAndProduct(), rows, {{"Title", "Отчет по рабочим"}});
        QTemporaryDir dir;
        const QString pdf = dir.filePath("report.pdf");
        QCOMPARE(writeReportPdf(doc, pdf), QString());

        // Splitting on the form feed with empty parts skipped gives one string per page.
        const QStringList pages = pdfText(pdf).split('\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), doc.pages.size());
        QVERIFY(pages[0].contains("Отчет по рабочим"));
        QVERIFY(pages[0].contains("Петров"));
        // The second row has color 1, so its detail carries "(грунт)".
        QVERIFY(pages[0].contains("(грунт)"));
        QVERIFY(pages[0].contains("12.500"));
        QVERIFY(pages.last().contains("Итого:"));
        QVERIFY(pages.last().contains("133.60")); // 12.5 + 1.1 + 60 × 2
        // The last page's footer shows its own number, which is the page count.
        QVERIFY(pages.last().contains(QString::number(doc.pages.size())));
    }
};

QTEST_MAIN(TestReportEngine)
#include "test_report_engine.moc"

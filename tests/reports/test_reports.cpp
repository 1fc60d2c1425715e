// The report selection and the printed reports on a small shop whose totals are worked out by hand.
#include "AppHarness.h"
#include "AccessCodes.h"
#include "Clock.h"
#include "CommandLine.h"
#include "Office.h"
#include "PeriodReports.h"
#include "RadioGroup.h"
#include "ReportPrint.h"
#include "ScopedLocale.h"
#include "Unit1.h"
#include "Unit15.h"
#include "Unit16.h"
#include "Unit17.h"
#include "Unit18.h"
#include "Unit20.h"
#include "Unit21.h"
#include "Unit6.h"
#include "XlsxReadBack.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QRadioButton>
#include <QTest>

using namespace platform;
using namespace testing;

namespace {

// The screen's default period when the clock reads 10 April 2024: from 1 March up to, but not
// including, 1 April.
const QDate March(2024, 3, 1);
const QDate April(2024, 4, 1);

// Two nomenclature groups, two products, two kinds, three operations, two workers, and their March.
struct Shop {
    // Worker ids returned by addWorker, kept so that tests can add rows for the same two people.
    int abramov = 0, borisov = 0;

    // Seeds the fixture database. Operations point at products, products point at classifier
    // groups, and shift rows point at workers and operations, so the inserts run in that order.
    explicit Shop(const TestDatabase &db) : db_(db)
    {
        // Classifier groups that head the product groups in the reports and the first column of
        // the export.
        db.exec("insert into cmn_classifier.item (id, id_classifier, id_level, s_code, s_caption, s_description, "
                "b_excluded, id_parent) values (1101, 1, 2, '1.01', 'Вагонка', '', false, null), "
                "(1103, 1, 2, '1.03', 'Щит', '', false, null)");
        // Each product's massa turns a quantity into boxes: 0.5 for the board and 2 for the
        // shield, so 17 good boards give 8.5 and 6 good shields give 12.
        db.exec("insert into cmn_gds_and_srv.gds_and_srv (id, s_caption, s_description, id_msm_bs, massa, "
                "id_class_item) values (20001, 'Вагонка 12х96', '', 6, 0.5, 1101), (20002, 'Щит 18х600', '', 6, 2, 1103)");
        db.exec("insert into accounts_dep.vid_oper (id, vid) values (501, 'Строжка'), (502, 'Покраска')");
        // naimen is the product kind printed as "Готовая продукция" (0) or "Заготовки" (1).
        // Operation 603 planes the board like 601 but as a blank, which gives Borisov two kinds of
        // the same product.
        db.exec("insert into accounts_dep.oper (id, vid, naimen, i_id, cena_new) values "
                "(601, 501, 0, 20001, 0), (602, 502, 1, 20002, 0), (603, 501, 1, 20001, 0)");
        abramov = db.addWorker("Абрамов А.А.");
        borisov = db.addWorker("Борисов Б.Б.");
        // Good quantity is kol_vo minus brak, and the sum is good times cena. Abramov's board
        // gives 10−1=9 and 9×1.5=13.5. His two painting rows give 4×2.25=9 and 2×2.25=4.5. Borisov
        // gets 6×1.5=9 and (3−1)×0.3333=0.6666. Color 0 adds no suffix, 1 prints as primer, 7 as a
        // RAL number.
        entry(abramov, 601, "2024-03-01", 10, 1, "1.5", 0);   // first day of the period: counted
        entry(abramov, 602, "2024-03-15", 4, 0, "2.25", 1);
        entry(abramov, 602, "2024-03-31", 2, 0, "2.25", 7);
        entry(borisov, 601, "2024-03-20", 6, 0, "1.5", 0);
        entry(borisov, 603, "2024-03-20", 3, 1, "0.3333", 0);
        // These two rows sit on either side of the period, so they show that the start date counts
        // and the end date does not; the quantity of 100 would swell any total that took them in.
        entry(abramov, 601, "2024-04-01", 100, 0, "1.5", 0);  // the end date: not counted
        entry(borisov, 601, "2024-02-29", 100, 0, "1.5", 0);  // before the period
    }

    // Adds one shift row for a worker and an operation. cena is passed as text so the exact
    // decimal reaches the server unchanged.
    void entry(int worker, int oper, const QString &date, int kolvo, int brak, const QString &cena, int color) const
    {
        // The insert selects from oper, so the row's product (i_id) always follows the operation.
        // An unknown operation id inserts nothing. The shift number, hours, entry time, ok flag
        // and prize are fixed values.
        db_.exec(QString("insert into accounts_dep.smena (w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, "
                         "time, vvod, ok, prize) select %1, i_id, id, %2, %3, %4, '%5', 1, %6, 8, now(), 'no', 0 "
                         "from accounts_dep.oper where id=%7")
                     .arg(worker).arg(cena).arg(kolvo).arg(brak).arg(date).arg(color).arg(oper));
    }

private:
    // A reference, so the TestDatabase must outlive the Shop; cleanup releases them in that order.
    const TestDatabase &db_;
};

// Flattens a document's bands, or only those of one kind, into "kind: text | text" lines so that
// whole bands can be compared as strings. An empty kind means every band.
QStringList lines(const ReportDocument &doc, const QString &kind = {})
{
    QStringList out;
    for (const PrintedBand &b : kind.isEmpty() ? doc.bands() : doc.bands(kind))
        out << b.kind + ": " + b.texts.join(" | ");
    return out;
}

// A word of a PDF page as pdftotext finds it, in points from the top left corner of the sheet.
struct PdfWord {
    // The word with the XML entities that pdftotext writes already turned back into characters.
    QString text;
    // From the word's xMin/yMin and xMax/yMax attributes.
    QRectF box;
};

// Runs pdftotext in bounding-box mode, which writes XHTML, and reads out every word element, one
// list per page. A missing tool or a run longer than a minute gives an empty list, which
// layoutFaults then reports as a page-count mismatch.
QList<QList<PdfWord>> pdfWords(const QString &pdf)
{
    QProcess tool;
    tool.start("pdftotext", {"-bbox", pdf, "-"});
    if (!tool.waitForFinished(60000))
        return {};
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    QList<QList<PdfWord>> pages;
    // Text before the first "<page " holds no words, so mid(1) drops it and each remaining chunk
    // is one page.
    for (const QString &page : html.split("<page ").mid(1)) {
        QList<PdfWord> words;
        for (auto m = word.globalMatch(page); m.hasNext();) {
            const auto w = m.next();
            QString text = w.captured(5);
            // &amp; is decoded last so that a literal "&lt;" in the text, written as "&amp;lt;",
            // is not turned into "<".
            text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'").replace("&amp;", "&");
            words << PdfWord{text, QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                                          QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()))};
        }
        pages << words;
    }
    return pages;
}

// What is wrong with a document's texts as its PDF shows them: a text run into its neighbour or cut
// (its words are not the words printed), a word outside its cell or off the sheet, words that touch.
QStringList layoutFaults(const ReportDocument &doc, const QString &pdf)
{
    // The PDF is written first. A write failure becomes the only fault, because nothing can be
    // read back.
    if (const QString failure = writeReportPdf(doc, pdf); !failure.isEmpty())
        return {failure};
    const QList<QList<PdfWord>> pages = pdfWords(pdf);
    if (pages.size() != doc.pages.size())
        return {QString("%1 pages in the PDF, %2 in the document").arg(pages.size()).arg(doc.pages.size())};
    // Report geometry is in millimetres and pdftotext works in points: 72 points to 25.4 mm, about
    // 2.835 points per millimetre.
    const double pt = 72 / 25.4;
    const QSizeF area = doc.printableSize();
    // Item rectangles are relative to the printable area, so both the area and every cell are
    // moved by the margin to match the sheet coordinates of the PDF words.
    const QRectF printable(doc.margin * pt, doc.margin * pt, area.width() * pt, area.height() * pt);
    QStringList faults;
    for (int p = 0; p < pages.size(); ++p) {
        const QString where = QString("%1, page %2: ").arg(doc.title).arg(p + 1);
        const QList<PdfWord> &words = pages[p];
        QStringList expected, found;
        QList<QRectF> cells;
        // Only text items are compared. Each is split into words because pdftotext reports words,
        // not cells, and each cell rectangle is kept for the containment check below.
        for (const ReportItem &item : doc.pages[p].items) {
            if (item.kind != ReportItem::Kind::Text)
                continue;
            expected << item.text.split(' ', Qt::SkipEmptyParts);
            cells << QRectF(item.rect.topLeft() * pt, item.rect.size() * pt).translated(printable.topLeft());
        }
        for (const PdfWord &w : words)
            found << w.text;
        // Sorting makes the comparison ignore reading order. Two words run together or one word
        // cut in two still change the list and are caught.
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());
        if (found != expected) {
            QStringList missing, extra;
            // contains ignores counts, so a fault caused only by a repeated word shows with empty
            // missing and extra lists.
            for (const QString &e : expected)
                if (!found.contains(e))
                    missing << e;
            for (const QString &f : found)
                if (!expected.contains(f))
                    extra << f;
            faults << where + "printed \"" + missing.join(' ') + "\" came out as \"" + extra.join(' ') + "\"";
        }
        for (int i = 0; i < words.size(); ++i) {
            const QRectF &box = words[i].box;
            // A word is off the sheet when its centre lies outside the printable area or an edge
            // overshoots it by more than half a point, which leaves room for glyph rounding.
            if (!printable.contains(box.center()) || box.left() < printable.left() - 0.5 || box.right() > printable.right() + 0.5)
                faults << where + "\"" + words[i].text + "\" is off the printable area";
            // The cell is the first one holding the word's centre. Words centred in no cell are
            // only checked against the page and their neighbours.
            const auto cell = std::find_if(cells.cbegin(), cells.cend(), [&](const QRectF &c) { return c.contains(box.center()); });
            if (cell != cells.cend() && (box.left() < cell->left() - 0.2 || box.right() > cell->right() + 0.2))
                faults << where + "\"" + words[i].text + "\" leaves its cell";
            for (int j = i + 1; j < words.size(); ++j) {
                const QRectF &other = words[j].box;
                // Two boxes are on one line when their vertical ranges overlap.
                const bool sameLine = box.top() < other.bottom() && other.top() < box.bottom();
                // The larger of the two one-sided gaps is the horizontal clearance whichever word
                // is on the left. It is negative when the boxes overlap, so both overlap and
                // near-contact under one point count as touching.
                const double gap = std::max(other.left() - box.right(), box.left() - other.right());
                if (sameLine && gap < 1.0)
                    faults << where + "\"" + words[i].text + "\" touches \"" + words[j].text + "\"";
            }
        }
    }
    return faults;
}

// Everything a page paints, one line a band or an item.
QStringList paintedOn(const ReportPage &page)
{
    QStringList out;
    // Numbers are printed in full so that two dumps match only when the geometry is identical.
    const auto rect = [](const QRectF &r) {
        return QString("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    for (const PrintedBand &b : page.bands)
        out << b.kind + " at " + rect(b.rect) + ": " + b.texts.join(" | ");
    // An item's kind, rectangle, text, alignment, font size, weight and colour are all in its
    // line, so equal dumps mean the page paints the same things.
    for (const ReportItem &i : page.items)
        out << QString("%1 at %2: %3 %4 %5 %6 %7")
                   .arg(int(i.kind))
                   .arg(rect(i.rect), i.text)
                   .arg(int(i.align))
                   .arg(i.font.points)
                   .arg(i.font.bold)
                   .arg(i.colour.name());
    return out;
}

// The report screen opened from the journal's menu with the script; the clock fixes today.
void fromMenu(AppHarness &app, const QString &code, std::function<void(TForm18 *)> script)
{
    // The handler is registered before login so that it is in place when the journal's menu action
    // N10 opens the report screen. The script runs against that screen.
    app.dialogs->onModal<TForm18>(script);
    app.login(code, [](TForm1 *j) { j->N10->trigger(); });
}

} // namespace

// Each test gets a fresh fixture database and shop, with the clock set to 10 April 2024 unless the
// test sets it itself.
class TestReports : public QObject {
    Q_OBJECT

    // The reports print numbers as a Russian workstation shows them.
    const ScopedLocale russian{RussianLocale};
    // Recreated by init for every test; shop refers to it.
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<Shop> shop;

private slots:
    // Every test starts on the shop, in April: the screen opens on March.
    void init()
    {
        // The shop needs the database, and the clock is set last so that any screen opened
        // afterwards presets its dates from it.
        db = std::make_unique<TestDatabase>();
        shop = std::make_unique<Shop>(*db);
        Clock::set(QDateTime(QDate(2024, 4, 10), QTime(9, 0)));
    }
    void cleanup()
    {
        // The clock is reset to real time first, and the shop goes before the database it refers
        // to.
        Clock::set({});
        shop.reset();
        db.reset();
    }

    // Prints the four period reports from the screen and checks their text against the shop's
    // hand-worked figures.
    void periodReportsFromTheScreen()
    {
        AppHarness app(*db);
        fromMenu(app, testing::accessCode("full2"), [](TForm18 *f) {
            QCOMPARE(f->DTPicker1->date(), March);
            QCOMPARE(f->DTPicker2->date(), April);
            // The previews come in click order: Button4 by worker, Button2 by product, Button1
            // detailed by worker, Button3 detailed by product.
            for (QPushButton *b : {f->Button4, f->Button2, f->Button1, f->Button3})
                click(b);
        });
        QVERIFY2(app.dialogs->errors.isEmpty(), qPrintable(app.dialogs->errors.join("; ")));
        const QList<ReportDocument> &docs = app.dialogs->previews;
        QCOMPARE(docs.size(), 4);
        for (const ReportDocument &doc : docs)
            QCOMPARE(doc.pages.size(), 1);
        // After printing, each report's query must be closed again.
        for (PrintedReport *r : std::initializer_list<PrintedReport *>{Form16, Form17, Form20, Form21})
            QVERIFY(!r->query().isOpen());

        // Summary by worker: the colour suffixes, the subtotals per product and per worker, the grand total.
        QCOMPARE(lines(docs[0], "header"), QStringList{"header:    Отчет по рабочим за период с 01.03.2024 по 01.04.2024"});
        QCOMPARE(lines(docs[0], "group 1"), (QStringList{"group 1: Абрамов А.А.", "group 1: Борисов Б.Б."}));
        QCOMPARE(lines(docs[0], "group 2"), (QStringList{"group 2: Вагонка", "group 2: Щит", "group 2: Вагонка"}));
        QStringList detail = lines(docs[0], "detail");
        // Abramov's two painting rows share a product and an operation and differ only in colour,
        // so their relative order is left to the server.
        std::sort(detail.begin() + 1, detail.begin() + 3); // the order within a product is the server's
        // Abramov's planing is 9 good at 1.5 = 13,500. Borisov's blank is (3−1)×0.3333 = 0,667 to
        // three decimals.
        QCOMPARE(detail, (QStringList{
                             "detail: Готовая продукция | Строжка |   | 9 | 13,500",
                             "detail: Заготовки | Покраска |  (RAL: 7) | 2 | 4,500",
                             "detail: Заготовки | Покраска |  (грунт) | 4 | 9,000",
                             "detail: Готовая продукция | Строжка |   | 6 | 9,000",
                             "detail: Заготовки | Строжка |   | 2 | 0,667",
                         }));
        // Per worker and product: Abramov's shields are 4+2=6 for 9+4.5=13.5. Borisov's boards are
        // 6+2=8 for 9+0.667=9.667. Worker totals are 27,00 and 9,67, and 27+9.667 gives 36,67.
        QCOMPARE(lines(docs[0], "footer 2"), (QStringList{"footer 2: 9 | 13,500", "footer 2: 6 | 13,500", "footer 2: 8 | 9,667"}));
        QCOMPARE(lines(docs[0], "footer 1"), (QStringList{"footer 1: 27,00", "footer 1: 9,67"}));
        QCOMPARE(lines(docs[0], "summary"), QStringList{"summary: Итого: | 36,67"});
        QCOMPARE(lines(docs[0], "page footer"), QStringList{"page footer: 1"});

        // Summary by product: boxes are the mass of the good quantity.
        QCOMPARE(docs[1].bands("header").first().texts,
                 (QStringList{"   Отчет по продукции за период с 01.03.2024 по 01.04.2024", "Коробки", "Количество"}));
        // Boards: good 9+6+2=17, times 0.5 gives 8,5 boxes. Shields: 6×2=12. Totals: 8.5+12=21
        // boxes and 17+6=23 pieces.
        QCOMPARE(lines(docs[1], "footer 1"), (QStringList{"footer 1: 8,5 | 17", "footer 1: 12 | 6"}));
        QCOMPARE(lines(docs[1], "summary"), QStringList{"summary: Итого: | 21 | 23"});

        // Detailed by worker: gross quantities, rejects, the colour as its number.
        detail = lines(docs[2], "detail");
        std::sort(detail.begin() + 1, detail.begin() + 3);
        // Here the quantity is gross (10, not 9) and the reject is its own column. Abramov's
        // footer is 1 reject, 10+4+2=16 and 27,00; the grand total is 2 rejects and 25 pieces.
        QCOMPARE(detail, (QStringList{
                             "detail: Вагонка 12х96 | Строжка | 0 | Готовая продукция | 1 | 10 | 13,50",
                             "detail: Щит 18х600 | Покраска | 1 | Заготовки | 0 | 4 | 9,00",
                             "detail: Щит 18х600 | Покраска | 7 | Заготовки | 0 | 2 | 4,50",
                             "detail: Вагонка 12х96 | Строжка | 0 | Готовая продукция | 0 | 6 | 9,00",
                             "detail: Вагонка 12х96 | Строжка | 0 | Заготовки | 1 | 3 | 0,67",
                         }));
        QCOMPARE(lines(docs[2], "footer 1"), (QStringList{"footer 1: 1 | 16 | 27,00", "footer 1: 1 | 9 | 9,67"}));
        QCOMPARE(lines(docs[2], "summary"), QStringList{"summary: Итого: | 2 | 25 | 36,67"});

        // Detailed by product: boxes are the mass of the gross quantity.
        QCOMPARE(lines(docs[3], "group 1"), (QStringList{"group 1: Вагонка", "group 1: Щит"}));
        // Boards: 19 gross ×0.5 = 9,50 boxes and 13.5+9+0.667 = 23,17. Shields: 6×2 = 12,00. In
        // the total 9.5+12 = 21,5.
        QCOMPARE(lines(docs[3], "footer 1"), (QStringList{"footer 1: 2 | 9,50 | 19 | 23,17", "footer 1: 0 | 12,00 | 6 | 13,50"}));
        QCOMPARE(lines(docs[3], "summary"), QStringList{"summary: Итого: | 2 | 21,5 | 25 | 36,67"});
    }

    // The kind radio group narrows each report printed after a click, and choosing "Все" at index
    // 0 brings back every row.
    void productKindFilterLimitsRowsAndTotals()
    {
        AppHarness app(*db);
        fromMenu(app, testing::accessCode("full2"), [](TForm18 *f) {
            f->RadioGroup1->item(2)->click(); // "Заготовки"
            click(f->Button4);
            f->RadioGroup1->item(1)->click(); // "Готовая продукция"
            click(f->Button3);
            f->RadioGroup1->item(0)->click(); // "Все": the filter is off again
            click(f->Button1);
        });
        const QList<ReportDocument> &docs = app.dialogs->previews;
        QCOMPARE(docs.size(), 3);
        // Blanks only: Abramov keeps his shields (13,50) and Borisov his planed blanks (0,67),
        // 14,17 together.
        QCOMPARE(lines(docs[0], "group 2"), (QStringList{"group 2: Щит", "group 2: Вагонка"}));
        QCOMPARE(lines(docs[0], "footer 1"), (QStringList{"footer 1: 13,50", "footer 1: 0,67"}));
        QCOMPARE(lines(docs[0], "summary"), QStringList{"summary: Итого: | 14,17"});
        // Finished goods only: both workers' planing of the board falls into one row. That is
        // 10+6=16 gross, 1 reject, 16×0.5=8 boxes and 13.5+9=22,5.
        QCOMPARE(lines(docs[1], "detail"), QStringList{"detail: Вагонка 12х96 | Строжка | 0 | Готовая продукция | 1 | 8 | 16 | 22,500"});
        QCOMPARE(lines(docs[1], "summary"), QStringList{"summary: Итого: | 1 | 8 | 16 | 22,50"});
        QCOMPARE(docs[2].bands("detail").size(), 5);
    }

    // Start and end on the same date make the period empty, because the end date is excluded.
    void emptyPeriodGivesOnePageAndAnEmptyExport()
    {
        AppHarness app(*db);
        fromMenu(app, testing::accessCode("full2"), [](TForm18 *f) {
            f->DTPicker1->setDate(March);
            f->DTPicker2->setDate(March);
            for (QPushButton *b : {f->Button4, f->Button2, f->Button1, f->Button3, f->Button6})
                click(b);
            // The button caption counts rows as written of total; zero of zero still opens a
            // workbook.
            QCOMPARE(f->Button6->text(), QString("Excel (0 из 0)"));
        });
        const QList<ReportDocument> &docs = app.dialogs->previews;
        QCOMPARE(docs.size(), 4);
        const QStringList totals{"summary: Итого: | 0,00", "summary: Итого: | 0 | 0", "summary: Итого: | 0 | 0 | 0,00",
                                 "summary: Итого: | 0 | 0 | 0 | 0,00"};
        for (int i = 0; i < docs.size(); ++i) {
            QCOMPARE(docs[i].pages.size(), 1);
            // Without rows a report keeps only its title band, its grand total and its page
            // number.
            QCOMPARE(docs[i].bands().size(), 3); // title, grand total, page number
            QCOMPARE(lines(docs[i], "summary"), QStringList{totals[i]});
        }
        QCOMPARE(app.openedWorkbooks.size(), 1);
        const testing::XlsxSheet sheet = testing::readXlsx(app.openedWorkbooks[0]);
        // The five cells are the header row A1 to E1.
        QCOMPARE(sheet.cells.size(), 5);
        QCOMPARE(sheet.value("E1").toString(), QString("Кол-во"));
    }

    // The export groups rows by classifier group, operation with colour and product kind, across
    // workers. Boxes are good quantity times mass.
    void exportReadsBackFromTheWorkbook()
    {
        AppHarness app(*db);
        fromMenu(app, testing::accessCode("full2"), [](TForm18 *f) {
            click(f->Button6);
            QCOMPARE(f->Button6->text(), QString("Excel (4 из 4)"));
            QVERIFY(!f->XLS_Rep.isOpen());
        });
        QVERIFY(app.dialogs->messages.isEmpty() && app.dialogs->errors.isEmpty());
        QCOMPARE(app.openedWorkbooks.size(), 1);
        const testing::XlsxSheet sheet = testing::readXlsx(app.openedWorkbooks[0]);
        QStringList header;
        for (const char *c : {"A1", "B1", "C1", "D1", "E1"})
            header << sheet.value(c).toString();
        QCOMPARE(header, (QStringList{"Наименование", "Операция", "Вид продукции", "Коробки", "Кол-во"}));
        QStringList rows;
        // Four data rows follow the header, and D and E must be stored as numbers, not text.
        for (int r = 2; r <= 5; ++r) {
            const QString n = QString::number(r);
            QVERIFY(sheet.isNumber("D" + n) && sheet.isNumber("E" + n));
            rows << QStringList{sheet.value("A" + n).toString(), sheet.value("B" + n).toString(), sheet.value("C" + n).toString(),
                                QString::number(sheet.value("D" + n).toDouble()), QString::number(sheet.value("E" + n).toDouble())}
                        .join(" | ");
        }
        QCOMPARE(sheet.value("A6"), QVariant());
        std::sort(rows.begin(), rows.end());
        // Planed boards as finished goods: 9+6=15 good, 7.5 boxes. Borisov's blanks: 2 good, 1
        // box. Primed shields: 4×2=8 boxes. RAL 7 shields: 2×2=4.
        QCOMPARE(rows, (QStringList{
                           "Вагонка | Строжка | Готовая продукция | 7.5 | 15",
                           "Вагонка | Строжка | Заготовки | 1 | 2",
                           "Щит | Покраска (грунт) | Заготовки | 8 | 4",
                           "Щит | Покраска (цвет: 7) | Заготовки | 4 | 2",
                       }));
    }

    // Nothing on the workstation opens workbooks: the export still completes and says where the file is.
    void exportNobodyCanOpenIsReportedWithItsPath()
    {
        AppHarness app(*db);
        // An opener that always fails stands for a workstation without a spreadsheet program.
        office::setWorkbookOpener([](const QString &) { return false; });
        fromMenu(app, testing::accessCode("full2"), [&](TForm18 *f) {
            click(f->Button6);
            QCOMPARE(f->Button6->text(), QString("Excel (4 из 4)"));
        });
        QCOMPARE(app.dialogs->messages.size(), 1);
        // The message names the saved file in the platform's own path form.
        QVERIFY(app.dialogs->messages[0].text.contains(QDir::toNativeSeparators(office::savedPath())));
        QCOMPARE(testing::readXlsx(office::savedPath()).value("E1").toString(), QString("Кол-во"));
    }

    // A failed export must still close its query, and the next export must use the screen's
    // current choices, not the ones of the failed run.
    void failedExportClosesItsQueryAndALaterOneReadsTheNewChoice()
    {
        AppHarness app(*db);
        fromMenu(app, testing::accessCode("full2"), [](TForm18 *f) {
            const QString folder = office::exportFolder();
            // A folder that cannot be created, so the workbook cannot be written; the real folder
            // is put back before the second export.
            office::setExportFolder("/proc/no-such-folder");
            click(f->Button6);
            QCOMPARE(f->Button6->text(), QString("Excel (0 из 0)"));
            QVERIFY(!f->XLS_Rep.isOpen());
            office::setExportFolder(folder);
            f->RadioGroup1->item(2)->click(); // "Заготовки"
            // From 16 March, with blanks only, two rows remain: Borisov's planed board on the 20th
            // and Abramov's RAL 7 shield on the 31st. The primed shield on the 15th drops out.
            f->DTPicker1->setDate(QDate(2024, 3, 16));
            click(f->Button6);
            QCOMPARE(f->Button6->text(), QString("Excel (2 из 2)"));
        });
        QCOMPARE(app.dialogs->messages.size(), 2);
        QCOMPARE(app.dialogs->messages[0].text, QString("Невозможно открыть Microsoft Excel."));
        QVERIFY(app.dialogs->messages[1].text.startsWith("Ошибка открытия файла Microsoft Excel.\n"));
        QVERIFY(app.dialogs->messages[1].text.contains("/proc/no-such-folder"));
        QCOMPARE(app.openedWorkbooks.size(), 1);
        const testing::XlsxSheet sheet = testing::readXlsx(app.openedWorkbooks[0]);
        QCOMPARE(sheet.value("A2").toString() + " " + sheet.value("C2").toString(), QString("Вагонка Заготовки"));
        QCOMPARE(sheet.value("B3").toString(), QString("Покраска (цвет: 7)"));
        QCOMPARE(sheet.value("A4"), QVariant());
    }

    // A second worker with an identical name must get his own group, so grouping goes by worker
    // id, not by name.
    void namesakesKeepTheirOwnGroups()
    {
        const int namesake = db->addWorker("Абрамов А.А.");
        shop->entry(namesake, 601, "2024-03-05", 1, 0, "1.5", 0);
        AppHarness app(*db);
        fromMenu(app, testing::accessCode("full2"), [](TForm18 *f) {
            click(f->Button4);
            click(f->Button1);
        });
        const QList<ReportDocument> &docs = app.dialogs->previews;
        QCOMPARE(docs.size(), 2);
        const QStringList workers{"group 1: Абрамов А.А.", "group 1: Абрамов А.А.", "group 1: Борисов Б.Б."};
        QCOMPARE(lines(docs[0], "group 1"), workers);
        // The namesake's single good board at 1.5 gives his own footer.
        QVERIFY(lines(docs[0], "footer 1").contains("footer 1: 1,50"));
        QCOMPARE(lines(docs[1], "group 1"), workers);
        QVERIFY(lines(docs[1], "footer 1").contains("footer 1: 0 | 1 | 1,50"));
    }

    // A PDF of a report is called by the report and its period, in its properties and in its file name.
    void savedPdfNamesTheReportAndItsPeriod()
    {
        AppHarness app(*db);
        fromMenu(app, testing::accessCode("full2"), [](TForm18 *f) { click(f->Button3); });
        // Button3 gives the detailed product report and prepareMonth the March timesheet, two
        // documents in that order.
        previewReport(Form15->prepareMonth(3, 2024));
        const QList<ReportDocument> &docs = app.dialogs->previews;
        QCOMPARE(docs.size(), 2);
        const QStringList titles{"Детальный отчет по продукции за период с 01.03.2024 по 01.04.2024",
                                 "Табель, Март 2024 г."};
        QTemporaryDir dir;
        for (int i = 0; i < docs.size(); ++i) {
            QCOMPARE(docs[i].title, titles[i]);
            // Without the title's closing dot: no "г..pdf".
            QCOMPARE(proposedPdfFileName(docs[i]), (titles[i].endsWith('.') ? titles[i].chopped(1) : titles[i]) + ".pdf");
            // The title's closing dot is dropped, so the timesheet is saved as "…2024 г.pdf".
            const QString pdf = dir.filePath(proposedPdfFileName(docs[i]));
            QCOMPARE(writeReportPdf(docs[i], pdf), QString());
            QProcess info;
            info.start("pdfinfo", {pdf});
            QVERIFY(info.waitForFinished(30000));
            const QString properties = QString::fromUtf8(info.readAllStandardOutput());
            QVERIFY2(properties.contains(QRegularExpression("Title: +" + QRegularExpression::escape(titles[i]) + "\n")),
                     qPrintable(properties));
            // The PDF's Creator property is always the program's name.
            QVERIFY(properties.contains(QRegularExpression("Creator: +Табель\n")));
        }
    }

    // In every band of the five layouts the cells stand apart and inside the page, so that what one prints
    // never covers another, whatever the data.
    void layoutCellsStandApart()
    {
        // Checks the layouts themselves, not printed data: in every band of every report, no two
        // element rectangles overlap and none passes the page's right edge.
        AppHarness app(*db);
        for (PrintedReport *report : std::initializer_list<PrintedReport *>{Form15, Form16, Form17, Form20, Form21}) {
            const ReportLayout &l = report->layout();
            // Usable width in millimetres for the layout's orientation.
            const double pageWidth = l.orientation == ReportOrientation::Portrait ? 190 : 277;
            QList<const ReportBand *> bands{&l.header, &l.detail, &l.summary, &l.pageFooter};
            for (const ReportGroup &g : l.groups)
                bands << &g.header << &g.footer;
            for (const ReportBand *band : bands) {
                QList<QRectF> cells;
                // A width or height of zero or less means the element runs to the page's right
                // edge or the band's bottom. The tiny shrink keeps cells whose edges only meet
                // from counting as intersecting.
                for (const ReportElement &e : band->elements)
                    cells << QRectF(e.left, e.top, e.width > 0 ? e.width : pageWidth - e.left,
                                    e.height > 0 ? e.height : band->height - e.top)
                                 .adjusted(0, 0, -1e-6, -1e-6); // cells that only touch stand apart
                for (int i = 0; i < cells.size(); ++i) {
                    // The first 40 characters of the report's SQL name it in failure messages.
                    const QString what = QString("%1, cell %2").arg(report->query().sql().left(40)).arg(i);
                    QVERIFY2(cells[i].right() <= pageWidth + 1e-9, qPrintable(what));
                    for (int j = i + 1; j < cells.size(); ++j)
                        QVERIFY2(!cells[i].intersects(cells[j]), qPrintable(what + QString(" and %1").arg(j)));
                }
            }
        }
    }

    // The five printed layouts, read back from their PDFs word by word: on the demo data, and on a shop
    // whose totals run to nine digits before the point.
    void printedLayoutsKeepEveryTextWholeAndApart()
    {
        // Prints the four period reports from the screen for the given period, then the timesheet
        // for the month of its start date, giving five documents.
        const auto printAll = [](AppHarness &app, const QDate &from, const QDate &to) {
            fromMenu(app, testing::accessCode("full2"), [&](TForm18 *f) {
                f->DTPicker1->setDate(from);
                f->DTPicker2->setDate(to);
                for (QPushButton *b : {f->Button4, f->Button2, f->Button1, f->Button3})
                    click(b);
            });
            previewReport(Form15->prepareMonth(from.month(), from.year()));
            return app.dialogs->previews;
        };
        QTemporaryDir pdfs;
        QStringList faults;
        // Faults are gathered over every document of both data sets rather than stopping at the
        // first, so that the log shows them all.
        const auto check = [&](const QList<ReportDocument> &docs, const QString &data) {
            QCOMPARE(docs.size(), 5);
            for (int i = 0; i < docs.size(); ++i)
                faults << layoutFaults(docs[i], pdfs.filePath(QString("%1 %2.pdf").arg(data).arg(i)));
        };

        {
            // The demo data is dated around the real today, so the fixed clock is dropped and a
            // three-month window is printed, from the first of last month to the first of next
            // month.
            Clock::set({});
            const QDate today = Clock::today();
            const QDate month(today.year(), today.month(), 1);
            TestDatabase demo("tabel_demo");
            AppHarness app(demo);
            const QList<ReportDocument> docs = printAll(app, month.addMonths(-1), month.addMonths(1));
            // The detailed report by worker must run past one page, so page breaks are checked
            // too.
            QVERIFY(docs[2].pages.size() > 1);
            check(docs, "demo");
        }

        const int worker = db->addWorker("Константинопольский-Преображенский Александр Вячеславович");
        // Three entries of 2,000,000 at 99.9999, with long colour numbers and a long name, push
        // every column to its widest text.
        for (int i = 0; i < 3; ++i)
            shop->entry(worker, 601 + i, QString("2024-03-%1").arg(10 + i), 2000000, 32000, "99.9999", 1234567);
        // A mass of 120 makes the box columns large as well.
        db->exec(QString("update cmn_gds_and_srv.gds_and_srv set massa=120"));
        QString days;
        for (int d = 1; d <= 31; ++d)
            days += QString(", d%1").arg(d);
        // The timesheet gets 24 on all 31 days, the widest row that month can have.
        db->exec(QString("insert into accounts_dep.h_tabel (w_id, smena, month, year%1, i_type) values (%2, 1, 3, 2024%3, 0)")
                     .arg(days)
                     .arg(worker)
                     .arg(QString(", 24").repeated(31)));
        AppHarness app(*db);
        const QList<ReportDocument> docs = printAll(app, March, April);
        // The grand total's text is at least 12 characters, so the wide-number case really is
        // printed.
        QVERIFY(docs[0].bands("summary").first().texts.last().size() >= 12);
        check(docs, "large");
        // Each fault is logged on its own line before the single verdict.
        for (const QString &fault : faults)
            qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(QString("%1 faults, the first: %2").arg(faults.size()).arg(faults.value(0))));
    }

    // Written as it is generated, its rows read forward from the server, each report is the one the preview
    // shows: page for page, band for band, and the same words in its PDF. On the demo data, where the
    // detailed reports run to pages whose groups go on from the page before; with and without a product kind.
    void streamedReportsAreTheDocumentsThePreviewShows()
    {
        // Uses the demo data and the real clock, so the detailed reports span several pages and
        // their groups continue across them.
        Clock::set({});
        const QDate today = Clock::today();
        const QDate from = QDate(today.year(), today.month(), 1).addMonths(-1), to = from.addMonths(2);
        TestDatabase demo("tabel_demo");
        AppHarness app(demo);
        app.login(testing::accessCode("full2"));
        QTemporaryDir dir;
        bool continued = false;
        // Kind 0 prints every product kind and kind 2 only blanks.
        for (int kind : {0, 2}) {
            QList<std::function<ReportDocument()>> whole;
            QList<std::function<StreamedReport()>> streamed;
            for (PeriodReport which : {PeriodReport::ByWorker, PeriodReport::ByProduct, PeriodReport::DetailedByWorker,
                                       PeriodReport::DetailedByProduct}) {
                // Each report is built twice: whole, for the preview, and streamed. Paired
                // factories let the same report be produced again for the PDF below.
                whole << [=] { return preparePeriodReport(which, from, to, kind); };
                streamed << [=] { return streamPeriodReport(which, from, to, kind); };
            }
            whole << [=] { return Form15->prepareMonth(from.month(), from.year()); };
            streamed << [=] { return Form15->streamMonth(from.month(), from.year()); };
            // Per report: same title and orientation, the same pages painted in the same order,
            // and the same page count reported by generate.
            for (int r = 0; r < whole.size(); ++r) {
                const ReportDocument doc = whole[r]();
                const QString what = QString("%1, kind %2").arg(doc.title).arg(kind);
                const StreamedReport report = streamed[r]();
                QCOMPARE(report.sheet.title, doc.title);
                QCOMPARE(report.sheet.orientation, doc.orientation);
                int page = 0;
                // The callback sees pages one at a time in order. Its counter catches both extra
                // pages and missing ones, the latter through the comparison after it.
                const int pages = report.generate([&](const ReportPage &p) {
                    QVERIFY2(page < doc.pages.size(), qPrintable(what));
                    QCOMPARE(paintedOn(p), paintedOn(doc.pages[page]));
                    ++page;
                });
                QCOMPARE(pages, int(doc.pages.size()));
                QCOMPARE(page, pages);
                // Records whether any printed band begins with a group name marked as continued
                // from the previous page.
                for (const PrintedBand &b : doc.bands())
                    continued = continued || b.texts.value(0).endsWith(" (продолжение)");

                // Both PDFs must carry the same text, and the streamed writer must report as many
                // pages as generate.
                const QString a = dir.filePath("whole.pdf"), b = dir.filePath("streamed.pdf");
                QCOMPARE(writeReportPdf(doc, a), QString());
                int written = 0;
                QCOMPARE(writeReportPdf(streamed[r](), b, &written), QString());
                QCOMPARE(written, pages);
                QCOMPARE(pdfText(b), pdfText(a));
                for (PrintedReport *report : std::initializer_list<PrintedReport *>{Form15, Form16, Form17, Form20, Form21})
                    QVERIFY(!report->query().isOpen());
            }
        }
        // At least one group in the demo data must have continued onto a new page; otherwise the
        // page-break path was never exercised.
        QVERIFY(continued);
    }

    void periodPresetByTheJournal_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // The screen presets the previous calendar month: from its first day to the first day of
        // the current month. Thirty-first of March gives 1 February to 1 March, and January
        // reaches back into December of the year before.
        QTest::newRow("January") << QDate(2024, 1, 15) << QDate(2023, 12, 1) << QDate(2024, 1, 1);
        QTest::newRow("the 31st after a short month") << QDate(2024, 3, 31) << QDate(2024, 2, 1) << QDate(2024, 3, 1);
        QTest::newRow("mid-year") << QDate(2024, 7, 1) << QDate(2024, 6, 1) << QDate(2024, 7, 1);
        QTest::newRow("December") << QDate(2024, 12, 31) << QDate(2024, 11, 1) << QDate(2024, 12, 1);
    }
    void periodPresetByTheJournal()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        AppHarness app(*db);
        // Overrides the April clock set by init.
        Clock::set(QDateTime(today, QTime(12, 0)));
        QDate shownFrom, shownTo;
        fromMenu(app, testing::accessCode("full2"), [&](TForm18 *f) {
            shownFrom = f->DTPicker1->date();
            shownTo = f->DTPicker2->date();
            // The second date's own day is not in the period, and the screen says so beside it.
            QCOMPARE(f->Label2->text(), QString("по"));
            // The label beside the second date reads "not including".
            QCOMPARE(f->Label3->text(), QString("не включая"));
        });
        QVERIFY(app.dialogs->problems.isEmpty());
        QCOMPARE(shownFrom, from);
        QCOMPARE(shownTo, to);
    }

    // enabled holds one character per widget, Button1 to Button6 and then RadioGroup1, with 1 for
    // enabled; kind is the index the radio group must be left on.
    void roleRestrictions_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("enabled"); // Button1..Button6 and RadioGroup1, 1 enabled
        QTest::addColumn<int>("kind");
        // Foreman and warehouse lose some buttons, and warehouse is also locked to kind 1 with the
        // group disabled.
        QTest::newRow("reporting") << testing::accessCode("reporting") << "1111111" << 0;
        QTest::newRow("foreman") << testing::accessCode("foreman") << "0010101" << 0;
        QTest::newRow("warehouse") << testing::accessCode("warehouse") << "0010100" << 1;
        QTest::newRow("full access") << testing::accessCode("full") << "1111111" << 0;
        // A code that matches no role leaves every control enabled.
        QTest::newRow("wrong code") << "PRUMF" << "1111111" << 0;
    }
    void roleRestrictions()
    {
        QFETCH(QString, code);
        QFETCH(QString, enabled);
        QFETCH(int, kind);
        AppHarness app(*db);
        app.login(code);
        // Form18 is read directly after login, without being opened from the menu.
        const TForm18 &f = *Form18;
        QString seen;
        for (QWidget *w : std::initializer_list<QWidget *>{f.Button1, f.Button2, f.Button3, f.Button4, f.Button5, f.Button6,
                                                           f.RadioGroup1})
            seen += w->isEnabled() ? '1' : '0';
        QCOMPARE(seen, enabled);
        QCOMPARE(f.RadioGroup1->itemIndex(), kind);
    }

    // The timesheet adds every row a worker has in the month, over shifts and row types, and
    // prints one row per worker id.
    void timesheetSumsAllRowsOfTheMonthPerWorker()
    {
        const int abramov = shop->abramov;
        const int borisov = shop->borisov;
        const int namesake = db->addWorker("Абрамов А.А.");
        // Abramov: shift 1 and shift 2 in March add up on day 2 to 8+4=12. The April row is
        // another month and drops out.
        db->exec(QString("insert into accounts_dep.h_tabel (w_id, smena, month, year, d1, d2, i_type) values "
                        "(%1, 1, 3, 2024, 8, 8, 0), (%1, 2, 3, 2024, null, 4, 0), (%1, 1, 4, 2024, 8, 8, 0)")
                    .arg(abramov));
        // A row with no shift and a different i_type still counts, adding 2 on day 3. Abramov's
        // total is 8+12+2=22.
        db->exec(QString("insert into accounts_dep.h_tabel (w_id, smena, month, year, d3, i_type) values (%1, null, 3, 2024, 2, 7777)")
                    .arg(abramov));
        db->exec(QString("insert into accounts_dep.h_tabel (w_id, smena, month, year, d31, i_type) values (%1, 1, 3, 2024, 9, 0)")
                    .arg(borisov));
        // The namesake's own row stays separate: 7 on day 5.
        db->exec(QString("insert into accounts_dep.h_tabel (w_id, smena, month, year, d5, i_type) values (%1, 3, 3, 2024, 7, 0)")
                    .arg(namesake));
        AppHarness app(*db);
        previewReport(Form15->prepareMonth(3, 2024));
        QVERIFY(!Form15->H_Tabel.isOpen());
        QCOMPARE(app.dialogs->previews.size(), 1);
        const ReportDocument &doc = app.dialogs->previews[0];
        QCOMPARE(doc.orientation, ReportOrientation::Landscape);
        // The header has the month caption, the day numbers 1 to 31 and a total column, for every
        // month.
        QStringList header{"Март 2024 г."};
        for (int d = 1; d <= 31; ++d)
            header << QString::number(d);
        header << "Итого";
        QCOMPARE(doc.bands("header").first().texts, header);

        // Name, the 31 days (empty where nothing was worked) and the total.
        const auto row = [](const QString &fio, const QMap<int, int> &days, int total) {
            // Builds an expected detail row: name, 31 day cells (empty where there is no entry)
            // and the total.
            QStringList texts{fio};
            for (int d = 1; d <= 31; ++d)
                texts << (days.contains(d) ? QString::number(days[d]) : QString());
            return texts << QString::number(total);
        };
        const QList<PrintedBand> detail = doc.bands("detail");
        QCOMPARE(detail.size(), 3);
        QList<QStringList> rows;
        for (const PrintedBand &b : detail)
            rows << b.texts;
        // All shifts and the maintenance works together; the namesake keeps a row of his own.
        QList<QStringList> expected{row("Абрамов А.А.", {{1, 8}, {2, 12}, {3, 2}}, 22), row("Абрамов А.А.", {{5, 7}}, 7),
                                    row("Борисов Б.Б.", {{31, 9}}, 9)};
        // Two rows share a name, so both lists are sorted before comparing, which makes the check
        // independent of the order between the namesakes.
        std::sort(rows.begin(), rows.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(rows, expected);
        QCOMPARE(lines(doc, "page footer"), QStringList{"page footer: 1"});
    }

    // Names read in Russian order everywhere: Ё and ё with Е, case second, not by their codes.
    void namesComeInRussianOrder()
    {
        // Expected order: ё sorts as е and case is only a tie-breaker. That puts "елисеев" before
        // "Ёлкин" before "Ершов", since и comes before к and л before р, and "Федоров" next to
        // "Фёдоров".
        const QStringList russian{"Абрамов А.А.", "Борисов Б.Б.", "елисеев е.е.", "Ёлкин Ю.Ю.", "Ершов Е.Е.",
                                  "Федоров Ф.Ф.", "Фёдоров Ф.Ф.", "Фролов Ф.Ф.", "Эйхе Э.Э.", "Яшин Я.Я."};
        for (const char *fio : {"Яшин Я.Я.", "Фёдоров Ф.Ф.", "елисеев е.е.", "Фролов Ф.Ф.", "Ёлкин Ю.Ю.",
                                "Эйхе Э.Э.", "Ершов Е.Е.", "Федоров Ф.Ф."}) {
            const int w = db->addWorker(fio);
            shop->entry(w, 601, "2024-03-04", 1, 0, "1", 0);
        }
        // Each worker who has shift rows gets a timesheet row for day 4 of March, so every name
        // appears in the timesheet.
        db->exec("insert into accounts_dep.h_tabel (w_id, smena, month, year, d4, i_type) "
                 "select distinct w_id, 1, 3, 2024, 8, 0 from accounts_dep.smena");
        // Reads a whole column from an opened dataset and closes it again, so the dataset is left
        // as it was found.
        const auto column = [](Dataset &query, const QString &field) {
            query.open();
            QStringList names;
            for (int row = 0; row < query.recordCount(); ++row)
                names << query.valueAt(row, field).toString();
            query.close();
            return names;
        };
        // Grouped reports are checked through their worker group headers, the timesheet through
        // its detail rows.
        const auto groups = [](const ReportDocument &doc) {
            QStringList names;
            for (const PrintedBand &b : doc.bands(doc.bands("group 1").isEmpty() ? "detail" : "group 1"))
                names << b.texts.first();
            return names;
        };

        AppHarness app(*db);
        // Both the worker list and the timesheet query must already return names in this order,
        // not only the printed reports.
        QCOMPARE(column(DataModule6->Workers, "fio"), russian);
        Dataset &timesheet = DataModule6->H_Tabel_1;
        // Month, year and the period's two dates are the timesheet query's parameters.
        timesheet.setParam("mnth", 3);
        timesheet.setParam("yea", 2024);
        timesheet.setParam("date1", March);
        timesheet.setParam("date2", April);
        QCOMPARE(column(timesheet, "fio"), russian);
        previewReport(Form15->prepareMonth(3, 2024));
        fromMenu(app, testing::accessCode("full2"), [](TForm18 *f) {
            click(f->Button4);
            click(f->Button1);
        });
        QCOMPARE(app.dialogs->previews.size(), 3);
        for (const ReportDocument &doc : app.dialogs->previews)
            QCOMPARE(groups(doc), russian);
    }

    void longTimesheetRepeatsTheDayLabelsOnEveryPage()
    {
        for (int i = 1; i <= 40; ++i) {
            // Two-digit numbers make the names sort in numeric order.
            const int w = db->addWorker(QString("Рабочий %1").arg(i, 2, 10, QChar('0')));
            db->exec(QString("insert into accounts_dep.h_tabel (w_id, smena, month, year, d1, i_type) values (%1, 1, 12, 2023, 8, 0)").arg(w));
        }
        AppHarness app(*db);
        previewReport(Form15->prepareMonth(12, 2023));
        const ReportDocument &doc = app.dialogs->previews.value(0);
        QCOMPARE(doc.pages.size(), 2);
        QCOMPARE(doc.bands("detail").size(), 40);
        for (const ReportPage &page : doc.pages) {
            QCOMPARE(page.bands.first().kind, QString("header"));
            QCOMPARE(page.bands.first().texts.first(), QString("Декабрь 2023 г."));
        }
        // When the first page holds the header, its detail rows and its page number, its band
        // count minus one is the number of the first worker carried to page two. That worker must
        // follow the repeated header directly.
        QCOMPARE(doc.pages[1].bands[1].texts.first(), QString("Рабочий %1").arg(doc.pages[0].bands.size() - 1));
        QCOMPARE(lines(doc, "page footer"), (QStringList{"page footer: 1", "page footer: 2"}));
    }
};

// Runs the tests with an application object, so widgets and dialogs can be created.
QTEST_MAIN(TestReports)
#include "test_reports.moc"

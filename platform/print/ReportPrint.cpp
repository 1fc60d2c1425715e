#include "ReportPrint.h"

#include "FileNames.h"
#include "Messages.h"
#include "PagePrint.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <map>

namespace platform {

namespace {

Qt::Alignment alignment(ReportAlign align)
{
    switch (align) {
    case ReportAlign::Center:
        return Qt::AlignHCenter;
    case ReportAlign::Right:
        return Qt::AlignRight;
    case ReportAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

// The fonts of one painting, each made once, and the texts already written in them: a report repeats its
// names and numbers on every page, and shaping a text into glyphs is most of the cost of writing it.
class TextFonts {
public:
    // Glyphs are kept for a PDF only: the print preview records texts as texts and would draw kept glyphs
    // as outlines.
    TextFonts(const QString &family, QPainter &painter)
        : family_(family), device_(painter.device()),
          keepGlyphs_(painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf)
    {
    }

    // Draws a text on one line in its cell, vertically centred, in the band's font made smaller where the
    // text would not fit the width otherwise: a text never leaves its cell.
    void draw(QPainter &painter, const ReportFont &reportFont, const QString &text, const QRectF &cell,
              Qt::Alignment align)
    {
        Face &face = faceOf(reportFont);
        const bool plain = std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c < QChar(' '); });
        const Shaped *shaped = keepGlyphs_ && plain ? &shapedIn(face, text) : nullptr;
        double wide = shaped ? shaped->width : face.metrics.horizontalAdvance(text);
        if (shaped && wide <= cell.width()) {
            const double top = cell.top() + (cell.height() - face.metrics.ascent() - face.metrics.descent()) / 2;
            for (const QGlyphRun &run : shaped->glyphs)
                painter.drawGlyphRun(QPointF(leftOf(cell, wide, align), top), run);
            return;
        }
        painter.setFont(shrunk(face.font, text, cell.width(), wide));
        painter.drawText(cell, int(align | Qt::AlignVCenter | Qt::TextSingleLine), text);
    }

private:
    struct Shaped {
        double width;
        QList<QGlyphRun> glyphs; // laid out with the line's top at 0
    };
    struct Face {
        QFont font;
        QFontMetricsF metrics;
        // Written lately, and before that.
        QHash<QString, Shaped> texts, older;
    };
    static constexpr qsizetype KeptTexts = 4096;

    Face &faceOf(const ReportFont &reportFont)
    {
        const int key = qRound(reportFont.points * 100) * 2 + (reportFont.bold ? 1 : 0);
        auto it = faces_.find(key);
        if (it == faces_.end()) {
            // The layouts are measured in Arial; where it is missing, its metric twin keeps the columns apart.
            QFont font;
            font.setFamilies({family_, "Liberation Sans", "DejaVu Sans"});
            font.setStyleHint(QFont::SansSerif);
            font.setPointSizeF(reportFont.points);
            font.setBold(reportFont.bold);
            it = faces_.emplace(key, Face{font, QFontMetricsF(font, device_), {}, {}}).first;
        }
        return it->second;
    }

    const Shaped &shapedIn(Face &face, const QString &text) const
    {
        auto it = face.texts.constFind(text);
        if (it != face.texts.cend())
            return *it;
        // The texts kept are those written lately: the names and numbers a report repeats stay, the many
        // written once do not pile up over a long report.
        if (face.texts.size() >= KeptTexts) {
            face.older = std::move(face.texts);
            face.texts.clear();
        }
        if (auto old = face.older.find(text); old != face.older.end()) {
            Shaped shaped = std::move(*old);
            face.older.erase(old);
            return *face.texts.insert(text, std::move(shaped));
        }
        QTextLayout layout(text, face.font, device_);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        return *face.texts.insert(text, {line.naturalTextWidth(), layout.glyphRuns()});
    }

    // The font made smaller until the text fits; wide becomes its width in it.
    QFont shrunk(QFont font, const QString &text, double width, double &wide) const
    {
        for (int attempt = 0; attempt < 5 && wide > width && font.pointSizeF() > 1; ++attempt) {
            font.setPointSizeF(std::max(1.0, font.pointSizeF() * width / wide * 0.98));
            wide = QFontMetricsF(font, device_).horizontalAdvance(text);
        }
        return font;
    }

    static double leftOf(const QRectF &cell, double wide, Qt::Alignment align)
    {
        if (align & Qt::AlignRight)
            return cell.right() - wide;
        if (align & Qt::AlignHCenter)
            return cell.left() + (cell.width() - wide) / 2;
        return cell.left();
    }

    QString family_;
    QPaintDevice *device_;
    bool keepGlyphs_;
    std::map<int, Face> faces_;
};

QRectF scaled(const QRectF &mm, double dotsPerMm)
{
    return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
}

void paintPage(QPainter &painter, const ReportPage &page, double dotsPerMm, TextFonts &fonts)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const ReportItem &item : page.items) {
        const QRectF r = scaled(item.rect, dotsPerMm);
        switch (item.kind) {
        case ReportItem::Kind::Fill:
            painter.fillRect(r, item.colour);
            break;
        case ReportItem::Kind::Line: {
            QPen pen(item.colour, 0.2 * dotsPerMm);
            pen.setStyle(item.lineStyle == ReportLineStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
            painter.setPen(pen);
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case ReportItem::Kind::Text: {
            // A little air on the sides, as a cell of a table has.
            const double pad = 0.3 * dotsPerMm;
            const QRectF cell = r.adjusted(pad, 0, -pad, 0);
            painter.setPen(item.colour);
            fonts.draw(painter, item.font, item.text, cell, alignment(item.align));
            break;
        }
        }
    }
    painter.restore();
}

} // namespace

void paintReportPage(QPainter &painter, const ReportDocument &document, int page, double dotsPerMm)
{
    TextFonts fonts(document.fontFamily, painter);
    paintPage(painter, document.pages.at(page), dotsPerMm, fonts);
}

void setUpPrinter(QPrinter &printer, const ReportDocument &document)
{
    const double m = document.margin;
    printer.setFullPage(false);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                      document.orientation == ReportOrientation::Portrait ? QPageLayout::Portrait
                                                                                          : QPageLayout::Landscape,
                                      QMarginsF(m, m, m, m), QPageLayout::Millimeter));
    printer.setDocName(document.title);
    printer.setCreator("Табель");
}

namespace {

// The pages of a whole document, handed over as a generator hands its pages.
std::function<int(const ReportPageSink &)> pagesOf(const ReportDocument &document)
{
    return [&document](const ReportPageSink &sink) {
        for (const ReportPage &page : document.pages)
            sink(page);
        return int(document.pages.size());
    };
}

// Paints each page as it is handed over and keeps none. A generation that fails part way aborts the print
// run and goes on to the caller.
bool paintPages(const ReportDocument &sheet, const std::function<int(const ReportPageSink &)> &generate,
                QPrinter &printer, int *pages)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The painter's origin is already at the margin: the document's coordinates start there too.
    const double dotsPerMm = printer.resolution() / 25.4;
    TextFonts fonts(sheet.fontFamily, painter);
    int painted = 0;
    try {
        generate([&](const ReportPage &page) {
            if (painted++ > 0)
                printer.newPage();
            paintPage(painter, page, dotsPerMm, fonts);
        });
    } catch (...) {
        printer.abort();
        if (painter.isActive())
            painter.end();
        throw;
    }
    if (pages)
        *pages = painted;
    return painter.end();
}

// A new file beside the path, for a PDF to be written in before it takes the path's place: with the
// permissions a file made there gets, or those of the file it will replace.
QString newPartFile(const QString &path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        QFile part(QString("%1.%2.part").arg(path).arg(attempt));
        if (part.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            part.close();
            if (QFileInfo::exists(path))
                part.setPermissions(QFile::permissions(path));
            return part.fileName();
        }
        if (part.error() != QFileDevice::OpenError || !part.exists())
            break;
    }
    return {};
}

QString notWritten(const QString &path)
{
    return QString("файл %1 не удалось записать").arg(path);
}

} // namespace

bool printReport(const ReportDocument &document, QPrinter &printer)
{
    return paintPages(document, pagesOf(document), printer, nullptr);
}

bool printReport(const StreamedReport &report, QPrinter &printer, int *pages)
{
    return paintPages(report.sheet, report.generate, printer, pages);
}

QString writeReportPdf(const ReportDocument &document, const QString &path)
{
    return writeReportPdf(StreamedReport{document, pagesOf(document)}, path);
}

QString writeReportPdf(const StreamedReport &report, const QString &path, int *pages)
{
    const auto paint = [&](const QString &file) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        setUpPrinter(printer, report.sheet);
        return printReport(report, printer, pages) && QFileInfo(file).size() > 0;
    };
    // Written beside the path and put in its place once whole: a report broken off leaves nothing of
    // itself, and a file it was to replace stays as it was. Where no file can be made beside it (a file
    // one may write in a folder one may not), straight into the path.
    const QString part = newPartFile(path);
    if (part.isEmpty())
        return paint(path) ? QString() : notWritten(path);
    const auto removePart = qScopeGuard([&part] { QFile::remove(part); });
    // rename() puts the new file in the old one's place in one step.
    if (!paint(part) || std::rename(QFile::encodeName(part), QFile::encodeName(path)) != 0)
        return notWritten(path);
    return {};
}

QString proposedPdfFileName(const ReportDocument &document)
{
    return fileNameFrom(document.title, "Отчет") + ".pdf";
}

namespace {

// Asks where to save the document as PDF, proposing its title in the documents folder, and saves it.
void savePdf(QWidget *parent, const ReportDocument &document)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = QFileDialog::getSaveFileName(parent, "Сохранить отчет в PDF",
                                                QDir(folder).filePath(proposedPdfFileName(document)),
                                                "Документ PDF (*.pdf)");
    if (path.isEmpty())
        return;
    if (!path.endsWith(".pdf", Qt::CaseInsensitive))
        path += ".pdf";
    if (const QString failure = writeReportPdf(document, path); !failure.isEmpty())
        errorBox(failure);
}

} // namespace

void previewReport(const ReportDocument &document)
{
    if (ReportPreviewBackend *backend = reportPreviewBackend()) {
        backend->previewReport(document);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, document);
    runPrintPreview(
        printer, document.title, [&document](QPrinter *target) { printReport(document, *target); }, "PDF",
        "Сохранить отчет в PDF", [&document](QWidget *dialog) { savePdf(dialog, document); });
}

} // namespace platform

/*
 * Renders a report document laid out in millimetres onto a painter, scaling each page's fills,
 * lines and single-line texts by the device's dots per millimetre. setUpPrinter gives a printer
 * A4, the orientation, margins and title. printReport then paints the pages in order, and both the
 * PDF writer and the preview go through that pair. A preview goes to the installed preview backend
 * when there is one, otherwise to a maximized Qt preview dialog.
 */
#include "ReportPrint.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QPrintPreviewWidget>
#include <QPrinter>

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

// Turns a millimetre rectangle into device dots: at 600 dpi dotsPerMm is about 23.6, so a cell 10
// mm wide becomes about 236 dots.
QRectF scaled(const QRectF &mm, double dotsPerMm)
{
    return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
}

} // namespace

void paintReportPage(QPainter &painter, const ReportDocument &document, int page, double dotsPerMm)
{
    // The painter is saved and restored so that the pen, font and hint set for each item do not
    // stay on the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const ReportItem &item : document.pages.at(page).items) {
        const QRectF r = scaled(item.rect, dotsPerMm);
        switch (item.kind) {
        case ReportItem::Kind::Fill:
            painter.fillRect(r, item.colour);
            break;
        case ReportItem::Kind::Line: {
            // Lines are 0.2 mm thick at any resolution. They run from the rectangle's top-left to
            // its bottom-right corner, so a horizontal line is a rectangle of zero height.
            QPen pen(item.colour, 0.2 * dotsPerMm);
            pen.setStyle(item.lineStyle == ReportLineStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
            painter.setPen(pen);
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case ReportItem::Kind::Text: {
            // The layouts are measured in Arial; where it is missing, its metric twin keeps the columns apart.
            QFont font;
            font.setFamilies({document.fontFamily, "Liberation Sans", "DejaVu Sans"});
            font.setStyleHint(QFont::SansSerif);
            font.setPointSizeF(item.font.points);
            font.setBold(item.font.bold);
            painter.setFont(font);
            painter.setPen(item.colour);
            // A little air on the sides, as a cell of a table has.
            const double pad = 0.3 * dotsPerMm;
            // The text is centred vertically and kept on one line, so a newline in it does not
            // make a second row.
            painter.drawText(r.adjusted(pad, 0, -pad, 0), int(alignment(item.align) | Qt::AlignVCenter | Qt::TextSingleLine),
                             item.text);
            break;
        }
        }
    }
    painter.restore();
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
}

bool printReport(const ReportDocument &document, QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The painter's origin is already at the margin: the document's coordinates start there too.
    const double dotsPerMm = printer.resolution() / 25.4;
    for (int page = 0; page < document.pages.size(); ++page) {
        // A new page is started before each page but the first, so no blank page trails the
        // report.
        if (page > 0)
            printer.newPage();
        paintReportPage(painter, document, page, dotsPerMm);
    }
    // The result of end() tells whether the output was finished. A painter that could not begin
    // has already returned false before any page was painted.
    return painter.end();
}

QString writeReportPdf(const ReportDocument &document, const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    setUpPrinter(printer, document);
    // The file's existence is checked as well as the painter's result. A failure yields a message
    // and success an empty string.
    if (!printReport(document, printer) || !QFileInfo::exists(path))
        return QString("файл %1 не удалось записать").arg(path);
    return {};
}

void previewReport(const ReportDocument &document)
{
    if (ReportPreviewBackend *backend = reportPreviewBackend()) {
        backend->previewReport(document);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, document);
    QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
    if (!document.title.isEmpty())
        dialog.setWindowTitle(document.title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&document](QPrinter *target) { printReport(document, *target); });
    if (auto *view = dialog.findChild<QPrintPreviewWidget *>())
        view->fitInView();
    // Without a window manager to maximize it, the preview still takes the whole screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        dialog.setGeometry(screen->availableGeometry());
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

} // namespace platform

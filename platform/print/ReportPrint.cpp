#include "ReportPrint.h"

#include "FileNames.h"
#include "Messages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <QToolBar>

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

// The font, made smaller where the text would not fit the width otherwise: a text never leaves its cell.
QFont fitted(QFont font, const QString &text, double width, QPaintDevice *device)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        const double wide = QFontMetricsF(font, device).horizontalAdvance(text);
        if (wide <= width || font.pointSizeF() <= 1)
            break;
        font.setPointSizeF(std::max(1.0, font.pointSizeF() * width / wide * 0.98));
    }
    return font;
}

QRectF scaled(const QRectF &mm, double dotsPerMm)
{
    return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
}

} // namespace

void paintReportPage(QPainter &painter, const ReportDocument &document, int page, double dotsPerMm)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const ReportItem &item : document.pages.at(page).items) {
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
            // The layouts are measured in Arial; where it is missing, its metric twin keeps the columns apart.
            QFont font;
            font.setFamilies({document.fontFamily, "Liberation Sans", "DejaVu Sans"});
            font.setStyleHint(QFont::SansSerif);
            font.setPointSizeF(item.font.points);
            font.setBold(item.font.bold);
            // A little air on the sides, as a cell of a table has.
            const double pad = 0.3 * dotsPerMm;
            const QRectF cell = r.adjusted(pad, 0, -pad, 0);
            painter.setFont(fitted(font, item.text, cell.width(), painter.device()));
            painter.setPen(item.colour);
            painter.drawText(cell, int(alignment(item.align) | Qt::AlignVCenter | Qt::TextSingleLine), item.text);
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
    printer.setCreator("Табель");
}

bool printReport(const ReportDocument &document, QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The painter's origin is already at the margin: the document's coordinates start there too.
    const double dotsPerMm = printer.resolution() / 25.4;
    for (int page = 0; page < document.pages.size(); ++page) {
        if (page > 0)
            printer.newPage();
        paintReportPage(painter, document, page, dotsPerMm);
    }
    return painter.end();
}

QString writeReportPdf(const ReportDocument &document, const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    setUpPrinter(printer, document);
    if (!printReport(document, printer) || !QFileInfo::exists(path))
        return QString("файл %1 не удалось записать").arg(path);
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
    QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
    if (!document.title.isEmpty())
        dialog.setWindowTitle(document.title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&document](QPrinter *target) { printReport(document, *target); });
    if (auto *view = dialog.findChild<QPrintPreviewWidget *>())
        view->fitInView();
    if (auto *toolbar = dialog.findChild<QToolBar *>()) {
        QAction *save = toolbar->addAction("PDF");
        save->setToolTip("Сохранить отчет в PDF");
        QObject::connect(save, &QAction::triggered, &dialog, [&] { savePdf(&dialog, document); });
    }
    // Without a window manager to maximize it, the preview still takes the whole screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        dialog.setGeometry(screen->availableGeometry());
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

} // namespace platform

/*
 * Paints a caller-drawn page onto a printer, a PDF or a PNG, always in 96-dpi screen pixels inside
 * the A4 sheet's 10 mm margins, so the layout keeps its proportions on every device. previewPage
 * and savePage go to an installed PagePreviewBackend when one is set, otherwise to the Qt preview
 * and file dialog. Both save paths end in writeChosen, which picks PNG or PDF by the file ending
 * and shows any failure in an error box.
 */
#include "PagePrint.h"

#include "FileNames.h"
#include "Messages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>
#include <QToolBar>

namespace platform {

namespace {

// The margin around the printable part of the sheet, in millimetres, as the reports keep it.
constexpr double MarginMm = 10;

// Null until setPagePreviewBackend installs one; while null, the preview and the save dialog are
// the toolkit's own.
PagePreviewBackend *backend = nullptr;

constexpr int ScreenDotsPerInch = 96;

void setUpPrinter(QPrinter &printer, const PaintedPage &page)
{
    printer.setFullPage(false);
    // A4 with equal 10 mm margins in the page's orientation; writePagePng builds the same layout,
    // so picture and print match.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), page.orientation,
                                      QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter));
    printer.setDocName(page.title);
    printer.setCreator("Табель");
    // The page is painted in the screen's pixels, with its fonts in points measured in them.
    printer.setResolution(ScreenDotsPerInch);
}

bool printPage(const PaintedPage &page, QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The painter's origin is already at the margin.
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    // The area handed to paint is the printable rectangle measured at the printer's resolution,
    // which setUpPrinter fixed at 96, so its size is in screen pixels.
    page.paint(painter, QRectF(QPointF(0, 0), QSizeF(area.size())));
    return painter.end();
}

QString proposedPath(const PaintedPage &page, const QString &extension)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(folder).filePath(fileNameFrom(page.title, "Страница") + extension);
}

// Writes the page as the file's ending asks; a failure is shown to the user.
void writeChosen(const PaintedPage &page, const QString &path)
{
    // Only a .png ending, in any letter case, writes a picture; every other name writes PDF.
    const QString failure = path.endsWith(".png", Qt::CaseInsensitive) ? writePagePng(page, path)
                                                                        : writePagePdf(page, path);
    if (!failure.isEmpty())
        errorBox(failure);
}

// The toolkit's file dialog: PDF or PNG, the ending of the chosen kind added when the name has none.
QString askSaveFile(QWidget *parent, const PaintedPage &page)
{
    const QString pdf = "Документ PDF (*.pdf)", png = "Рисунок PNG (*.png)";
    QString chosen = pdf;
    QString path = QFileDialog::getSaveFileName(parent, "Сохранить", proposedPath(page, ".pdf"), pdf + ";;" + png, &chosen);
    if (path.isEmpty())
        return {};
    const QString suffix = QFileInfo(path).suffix().toLower();
    // An unknown ending gets one added, not replaced: "plan.txt" with the PNG filter chosen
    // becomes "plan.txt.png".
    if (suffix != "pdf" && suffix != "png")
        path += chosen == png ? ".png" : ".pdf";
    return path;
}

} // namespace

QString writePagePdf(const PaintedPage &page, const QString &path)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    setUpPrinter(printer, page);
    if (!printPage(page, printer) || !QFileInfo::exists(path))
        return QString("файл %1 не удалось записать").arg(path);
    return {};
}

QString writePagePng(const PaintedPage &page, const QString &path, int dotsPerInch)
{
    const QPageLayout layout(QPageSize(QPageSize::A4), page.orientation,
                             QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter);
    // Painted in the screen's pixels as on paper, the picture being that many times larger.
    const double scale = double(dotsPerInch) / ScreenDotsPerInch;
    // The image covers the whole sheet, margins included, at the target resolution: landscape A4
    // at 150 dpi is about 1754 by 1240 pixels.
    QImage image(layout.fullRectPixels(dotsPerInch).size(), QImage::Format_RGB32);
    // While painting, the image claims screen density so that fonts in points resolve to the same
    // pixel sizes as on the printer; the scale then enlarges everything by dotsPerInch/96, which
    // is 1.5625 at 150.
    const int screenDotsPerMetre = qRound(ScreenDotsPerInch / 0.0254);
    image.setDotsPerMeterX(screenDotsPerMetre);
    image.setDotsPerMeterY(screenDotsPerMetre);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        const QRect area = layout.paintRectPixels(ScreenDotsPerInch);
        // Moves the origin to the margin's corner in screen pixels (10 mm is about 38 px), where a
        // printer's painter already starts.
        painter.translate(area.topLeft());
        page.paint(painter, QRectF(QPointF(0, 0), QSizeF(area.size())));
    }
    // After painting, the file records the density it was really drawn at: 150 dpi gives 5906 dots
    // per metre.
    image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    if (!image.save(path, "PNG"))
        return QString("файл %1 не удалось записать").arg(path);
    return {};
}

void setPagePreviewBackend(PagePreviewBackend *b)
{
    backend = b;
}

void runPrintPreview(QPrinter &printer, const QString &title, const std::function<void(QPrinter *)> &paint,
                     const QString &saveText, const QString &saveTip, const std::function<void(QWidget *)> &save)
{
    QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
    if (auto *view = dialog.findChild<QPrintPreviewWidget *>())
        view->fitInView();
    if (auto *toolbar = dialog.findChild<QToolBar *>()) {
        QAction *action = toolbar->addAction(saveText);
        action->setToolTip(saveTip);
        // The reference capture is sound because exec below blocks until the dialog closes, while
        // save and dialog still exist.
        QObject::connect(action, &QAction::triggered, &dialog, [&] { save(&dialog); });
    }
    // Without a window manager to maximize it, the preview still takes the whole screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        dialog.setGeometry(screen->availableGeometry());
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

void previewPage(const PaintedPage &page)
{
    if (backend) {
        backend->previewPage(page);
        return;
    }
    QPrinter printer;
    setUpPrinter(printer, page);
    runPrintPreview(
        printer, page.title, [&page](QPrinter *target) { printPage(page, *target); }, "Сохранить",
        "Сохранить в PDF или PNG", [&page](QWidget *dialog) {
            if (const QString path = askSaveFile(dialog, page); !path.isEmpty())
                writeChosen(page, path);
        });
}

void savePage(const PaintedPage &page)
{
    const QString path = backend ? backend->chooseSaveFile(page) : askSaveFile(QApplication::activeWindow(), page);
    if (!path.isEmpty())
        writeChosen(page, path);
}

} // namespace platform

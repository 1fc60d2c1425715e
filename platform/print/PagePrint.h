// A page the caller paints itself (a page of charts, say) rather than a report document: printed from the
// print preview, written to PDF or to a PNG picture, on A4 in the page's orientation.
#pragma once

#include <QPageLayout>
#include <QString>

#include <functional>

class QPainter;
class QPrinter;
class QRectF;
class QWidget;

namespace platform {

struct PaintedPage {
    QString title; // the preview's caption, the PDF's title and the file name proposed
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    // Paints the page into the area: the printable part of the sheet in pixels of the screen (1/96 inch)
    // whatever the device, so that a page laid out as on screen, fonts in points, keeps its proportions.
    std::function<void(QPainter &painter, const QRectF &area)> paint;
};

// Writes the page into a PDF file; an empty text, or why it could not be written.
QString writePagePdf(const PaintedPage &page, const QString &path);
// Writes the page as a PNG picture of the whole sheet at the resolution; an empty text, or why not.
QString writePagePng(const PaintedPage &page, const QString &path, int dotsPerInch = 150);

// What shows a page and asks where to save it: the toolkit's print preview and file dialog in the program,
// a test's double in tests.
class PagePreviewBackend {
public:
    virtual ~PagePreviewBackend() = default;
    virtual void previewPage(const PaintedPage &page) = 0;
    // The file the user chose to save the page in (PDF or PNG), or an empty text when the user cancelled.
    virtual QString chooseSaveFile(const PaintedPage &page) = 0;
};
void setPagePreviewBackend(PagePreviewBackend *backend);

// The program's print preview over a printer set up for what it shows (paint paints it onto the printer it is
// given): the whole screen, a whole page in view, and beside the printer's own actions one that saves what it
// shows (save gets the preview as the parent of its dialogs).
void runPrintPreview(QPrinter &printer, const QString &title, const std::function<void(QPrinter *)> &paint,
                     const QString &saveText, const QString &saveTip, const std::function<void(QWidget *)> &save);

// The print preview of the page, from which the user prints it or saves it as PDF or PNG.
void previewPage(const PaintedPage &page);
// Asks where to save the page, proposing its title in the documents folder, and writes it as the name's
// ending asks (.png a picture, otherwise PDF); a failure is shown to the user.
void savePage(const PaintedPage &page);

} // namespace platform

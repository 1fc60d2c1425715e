#include "Office.h"

#include "Clock.h"
#include "Messages.h"
#include "Spreadsheet.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

using platform::MsgButtons;
using platform::MsgIcon;
using platform::Workbook;

namespace {

// The workbook being exported and where it went; one export at a time, as the exporting screens are modal.
struct ExportState {
    std::unique_ptr<Workbook> book;
    QString title;
    QString path;
    QString folder;
    std::function<bool(const QString &)> opener;
};

ExportState &state()
{
    static ExportState s;
    return s;
}

void error(const QString &text, const QString &title)
{
    platform::messageBox(text, title, MsgIcon::Error, MsgButtons::Ok);
}

// A file name made of the title: characters that file systems refuse become "_".
QString fileStem(const QString &title)
{
    QString stem = title.trimmed();
    for (QChar &c : stem)
        if (QString(R"(/\:*?"<>|)").contains(c) || c.unicode() < 32)
            c = '_';
    return stem.isEmpty() ? QString("Книга") : stem;
}

// "<title> <date> <time>.xlsx" in the folder, with a counter when a file of that name exists already.
QString newWorkbookPath(const QString &folder, const QString &title)
{
    const QString base = fileStem(title) + " " + platform::Clock::now().toString("yyyy-MM-dd HH-mm");
    QString path = QDir(folder).filePath(base + ".xlsx");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QString("%1 (%2).xlsx").arg(base).arg(n));
    return path;
}

bool folderUsable(const QString &folder)
{
    return QDir().mkpath(folder) && QFileInfo(folder).isWritable();
}

struct CellFormat {
    bool asText;
    bool autoFit;
    bool bold;
};

int writeCell(int sheet, int column, int row, const QString &text, const CellFormat *format)
{
    if (text.isEmpty())
        return 1;
    const QString where = QString("Ошибка при записи: лист %1, столбец %2, строка %3").arg(sheet).arg(column).arg(row);
    Workbook *book = state().book.get();
    if (!book || !Workbook::hasSheet(sheet)) {
        error(where, "Ошибочный номер листа Microsoft Excel");
        return -1;
    }
    if (!Workbook::isCellAddress(column, row) || text.size() > Workbook::MaxTextLength) {
        error(where, "Ошибка Microsoft Excel");
        return -1;
    }
    if (format && format->asText)
        book->setTextFormat(column, row);
    book->setValue(column, row, text);
    if (format && format->autoFit)
        book->fitColumn(column);
    if (format)
        book->setBold(column, row, format->bold);
    return 1;
}

} // namespace

namespace office {

void setExportFolder(const QString &folder)
{
    state().folder = folder;
}

QString exportFolder()
{
    if (!state().folder.isEmpty())
        return state().folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

void setWorkbookOpener(std::function<bool(const QString &)> opener)
{
    state().opener = std::move(opener);
}

QString savedPath()
{
    return state().path;
}

} // namespace office

int ExcelOpen(const QString &title)
{
    ExportState &s = state();
    if (!folderUsable(office::exportFolder())) {
        // The caller abandons its export; an earlier workbook is not shown in its place.
        s.book.reset();
        s.path.clear();
        error("Невозможно открыть Microsoft Excel.", "Ошибка");
        error("Ошибка открытия файла Microsoft Excel.", "Ошибка");
        return -1;
    }
    s.book = std::make_unique<Workbook>();
    s.title = title;
    s.path.clear();
    return 1;
}

int ExcelSetVisible(bool visible)
{
    ExportState &s = state();
    if (!visible || !s.book || (!s.path.isEmpty() && !s.book->isModified()))
        return 1;
    const QString folder = office::exportFolder();
    if (s.path.isEmpty())
        s.path = newWorkbookPath(folder, s.title);
    const QString failure = folderUsable(folder) ? s.book->save(s.path) : QString("папка %1 недоступна").arg(folder);
    if (!failure.isEmpty()) {
        error(QString("Книгу не удалось сохранить в файл %1:\n%2").arg(QDir::toNativeSeparators(s.path), failure),
              "Ошибка");
        s.path.clear();
        return 1;
    }
    const bool opened = s.opener ? s.opener(s.path)
                                 : QDesktopServices::openUrl(QUrl::fromLocalFile(s.path));
    if (!opened)
        platform::messageBox(QString("Книга сохранена в файл\n%1\n\nНа этом компьютере не нашлось программы, "
                                     "которая её откроет: откройте файл программой для работы с таблицами.")
                                 .arg(QDir::toNativeSeparators(s.path)),
                             "Экспорт", MsgIcon::Information, MsgButtons::Ok);
    return 1;
}

int ExcelWriteCell(int sheet, int column, int row, const QString &text)
{
    return writeCell(sheet, column, row, text, nullptr);
}

int ExcelWriteCellFmt(int sheet, int column, int row, const QString &text, bool asText, bool autoFit, bool bold)
{
    const CellFormat format{asText, autoFit, bold};
    return writeCell(sheet, column, row, text, &format);
}

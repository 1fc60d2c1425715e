#include "Office.h"

#include "Clock.h"
#include "FileNames.h"
#include "Messages.h"
#include "Spreadsheet.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

#include <filesystem>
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
    QString saveFile;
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

// Why no file can be made in the folder, in the user's words; empty when files can be made there.
QString folderProblem(const QString &folder)
{
    const std::filesystem::path path(folder.toStdU16String());
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (!error && !std::filesystem::is_directory(path, error) && !error)
        error = std::make_error_code(std::errc::not_a_directory);
    if (!error) {
        // Made and removed again: the surest way to learn whether a file can be made there, and why not.
        const std::filesystem::path probe = path / (".tabel-" + QUuid::createUuid().toString(QUuid::Id128).toStdString());
        if (std::filesystem::create_directory(probe, error))
            std::filesystem::remove(probe, error);
    }
    if (!error)
        return {};
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return "нет прав на запись";
    if (error == std::errc::read_only_file_system)
        return "диск доступен только для чтения";
    if (error == std::errc::no_space_on_device)
        return "на диске нет места";
    if (error == std::errc::not_a_directory || error == std::errc::file_exists)
        return "на этом месте файл, а не папка";
    if (error == std::errc::no_such_file_or_directory)
        return "такой папки нет, и её не удалось создать";
    return QString::fromLocal8Bit(error.message().c_str());
}

// Reserves a new file "<title> <date> <time>.xlsx" in the folder, with a counter when that name is taken.
// The file is created in the same step as its name is checked, so two exports in the same minute, from
// this program or another, can never write into one file. Empty when no file can be made.
QString reserveWorkbookFile(const QString &folder, const QString &title)
{
    const QString base = platform::fileNameFrom(title, "Книга") + " " + platform::Clock::now().toString("yyyy-MM-dd HH-mm");
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? base + ".xlsx" : QString("%1 (%2).xlsx").arg(base).arg(n);
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file.fileName();
        if (!file.exists())
            break;
    }
    return {};
}

// A path written as the workstation writes paths.
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Opens a workbook with the desktop's program for workbooks; false when there is none or it cannot start.
bool openWithDesktop(const QString &path)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The desktop's opener starts even for a type no program is set for, and only then gives up where
    // nobody sees it: ask first whether a program is set for workbooks.
    QProcess query;
    query.start("xdg-mime", {"query", "default", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"});
    if (!query.waitForFinished(5000) || query.exitCode() != 0 || query.readAllStandardOutput().trimmed().isEmpty())
        return false;
    return QProcess::startDetached("xdg-open", {path});
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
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
    // Written out only when it is shown: an export writes thousands of cells.
    const auto where = [&] { return QString("Ошибка при записи: лист %1, столбец %2, строка %3").arg(sheet).arg(column).arg(row); };
    Workbook *book = state().book.get();
    if (!book || !Workbook::hasSheet(sheet)) {
        error(where(), "Ошибочный номер листа Microsoft Excel");
        return -1;
    }
    if (!Workbook::isCellAddress(column, row) || text.size() > Workbook::MaxTextLength) {
        error(where(), "Ошибка Microsoft Excel");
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

void setSaveFile(const QString &path)
{
    state().saveFile = path;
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
    const QString folder = office::exportFolder();
    const QString problem = s.saveFile.isEmpty() ? folderProblem(folder) : QString();
    if (!problem.isEmpty()) {
        // The caller abandons its export; an earlier workbook is not shown in its place.
        s.book.reset();
        s.path.clear();
        error("Невозможно открыть Microsoft Excel.", "Ошибка");
        error(QString("Ошибка открытия файла Microsoft Excel.\n\nКниги сохраняются в папку\n%1\nВ неё нельзя записать: %2.")
                  .arg(shown(folder), problem),
              "Ошибка");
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
    if (!s.saveFile.isEmpty()) {
        s.path = s.saveFile;
        if (const QString why = s.book->save(s.path); !why.isEmpty()) {
            error(QString("Книгу не удалось сохранить в файл\n%1\n%2.").arg(shown(s.path), why), "Ошибка");
            s.path.clear();
        }
        return 1;
    }
    const QString folder = office::exportFolder();
    const bool reserved = s.path.isEmpty();
    if (reserved)
        s.path = reserveWorkbookFile(folder, s.title);
    QString failure;
    if (s.path.isEmpty()) {
        const QString problem = folderProblem(folder);
        failure = QString("Книгу не удалось сохранить в папку\n%1\n%2.")
                      .arg(shown(folder), problem.isEmpty() ? "файл не удалось создать" : problem);
    } else if (const QString why = s.book->save(s.path); !why.isEmpty()) {
        failure = QString("Книгу не удалось сохранить в файл\n%1\n%2.").arg(shown(s.path), why);
        if (reserved)
            QFile::remove(s.path);
    }
    if (!failure.isEmpty()) {
        error(failure, "Ошибка");
        s.path.clear();
        return 1;
    }
    const bool opened = s.opener ? s.opener(s.path) : openWithDesktop(s.path);
    if (!opened)
        platform::messageBox(QString("Книга сохранена в файл\n%1\n\nНа этом компьютере не нашлось программы, "
                                     "которая её откроет: откройте файл программой для работы с таблицами.")
                                 .arg(shown(s.path)),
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

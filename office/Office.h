// Spreadsheet export: a new workbook filled cell by cell, then saved and opened for the user to see.
#pragma once

#include <QString>
#include <functional>

// Starts a new empty workbook; the title names its file. 1, or -1 (after two messages, the second saying
// which folder and why) when no workbook can be made because the folder the exports go to cannot be used.
int ExcelOpen(const QString &title = "Книга");
// With true: saves the workbook into a new file of the export folder (never one that exists) and opens it
// with the desktop's program for workbooks; tells where the file is when no such program is set. Does nothing before a workbook
// exists. Always 1.
int ExcelSetVisible(bool visible);
// Writes a text into a cell (numeric-looking text becomes a number); empty text leaves the cell alone.
// 1, or -1 after a message for a worksheet or cell that does not exist.
int ExcelWriteCell(int sheet, int column, int row, const QString &text);
// ExcelWriteCell that first gives the cell the text format (asText), fits its column to the content
// (autoFit) and sets the cell's bold state (always).
int ExcelWriteCellFmt(int sheet, int column, int row, const QString &text, bool asText, bool autoFit, bool bold);

namespace office {

// Where exported workbooks are saved; empty means the user's documents folder.
void setExportFolder(const QString &folder);
QString exportFolder();
// Commands without windows name the file: from now on a workbook is saved into it, replacing it, and not
// opened; the caller has checked that it can be written. Empty returns to new files in the export folder.
void setSaveFile(const QString &path);
// What opens a saved workbook for the user; answers false when nothing could. Tests install their own.
void setWorkbookOpener(std::function<bool(const QString &path)> opener);
// The file the current workbook was last saved to; empty before it is shown.
QString savedPath();

} // namespace office

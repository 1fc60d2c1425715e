// Spreadsheet export: the workbook as written and read back, its file, and the messages of its failures.
#include "Clock.h"
#include "Office.h"
#include "ScopedLocale.h"
#include "ScriptedMessages.h"
#include "Spreadsheet.h"
#include "XlsxReadBack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QLocale>
#include <QTest>

using namespace platform;
using namespace testing;

// Every test function gets its own export folder inside one temporary directory, a recording
// opener in place of the desktop's, a fixed clock and scripted message boxes. Saved names, opened
// paths and shown messages are therefore known in advance and can be compared exactly.
class TestOffice : public QObject {
    Q_OBJECT
    QTemporaryDir temp;
    // The current test's export folder. init only names it, so the check that it exists after
    // ExcelOpen shows that the export makes a missing folder itself.
    QString folder;
    // Paths handed to the recording opener, in call order. An empty list means no workbook was
    // shown.
    QStringList opened;
    // The value the recording opener returns. False makes the export act as if no program could
    // open the saved file.
    bool openerWorks = true;
    // Catches message boxes instead of showing them. init installs a new one before each test and
    // cleanup releases it.
    std::shared_ptr<ScriptedMessages> dialogs;

private slots:
    void init()
    {
        dialogs = ScriptedMessages::install();
        // The folder name holds Cyrillic letters and a space, and it differs per test function, so
        // files from earlier tests never collide with the names a test expects.
        folder = temp.filePath(QString("Документы %1").arg(QTest::currentTestFunction()));
        office::setExportFolder(folder);
        opened.clear();
        openerWorks = true;
        // The lambda captures this and reads openerWorks on each call, so a test can change the
        // flag after init and the change still counts.
        office::setWorkbookOpener([this](const QString &path) {
            opened << path;
            return openerWorks;
        });
        // A fixed time puts a known minute stamp into every saved file name; the seconds never
        // appear in the names the tests expect.
        Clock::set(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 30)));
    }
    void cleanup()
    {
        // Clears the fixed time set in init.
        Clock::set({});
        dialogs.reset();
    }

    // Rows cover looksNumeric with the default locale. A point decimal, a sign, an exponent, a
    // bare or trailing point and one trailing line break are accepted. Blanks before the number,
    // words, formulas, overflow and more than 15 significant digits are refused.
    void numericLookingText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("value");
        QTest::newRow("leading zeros") << "007" << true << 7.0;
        QTest::newRow("decimal point") << "12.5" << true << 12.5;
        QTest::newRow("sign and exponent") << "-1.5e3" << true << -1500.0;
        QTest::newRow("bare fraction") << ".5" << true << 0.5;
        QTest::newRow("comma outside its locale") << "1,5" << false << 0.0;
        QTest::newRow("blank around") << " 12" << false << 0.0;
        QTest::newRow("word") << "12 шт." << false << 0.0;
        QTest::newRow("formula") << "=1+1" << false << 0.0;
        QTest::newRow("too large") << "1e400" << false << 0.0;
        // Twenty digits are more than the 15 significant digits that are accepted, so the code
        // stays text with every digit kept.
        QTest::newRow("a code of 20 digits keeps them") << "12345678901234567890" << false << 0.0;
        QTest::newRow("15 digits") << "123456789012345" << true << 123456789012345.0;
        QTest::newRow("point at the end") << "12." << true << 12.0;
        QTest::newRow("point alone") << "." << false << 0.0;
        QTest::newRow("sign alone") << "-" << false << 0.0;
        QTest::newRow("exponent without digits") << "1e+" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        // Trailing zeros after the point and leading zeros of a fraction are not counted. Both
        // this row and the next therefore have exactly 15 significant digits and pass, while the
        // row with 16 digits fails.
        QTest::newRow("zeros after the point are not significant") << "123456789012345.000" << true << 123456789012345.0;
        QTest::newRow("leading zeros of a fraction are not significant") << "0.000123456789012345" << true << 0.000123456789012345;
        QTest::newRow("16 significant digits") << "1234567890.123456" << false << 0.0;
        QTest::newRow("line break at the end") << "12\n" << true << 12.0;
        QTest::newRow("line break inside") << "1\n2" << false << 0.0;
    }
    // The returned number is compared only for accepted text; for refused text the output double
    // is not checked.
    void numericLookingText()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(double, value);
        double v = 0;
        QCOMPARE(looksNumeric(text, &v), number);
        if (number)
            QCOMPARE(v, value);
    }

    // Under the Russian locale a comma works as the decimal separator, so "-1,5e2" gives -150. A
    // point is still accepted, but a text that uses both separators is refused.
    void numericLookingTextTakesTheWorkstationSeparator()
    {
        const ScopedLocale russian(testing::RussianLocale);
        double comma = 0, point = 0;
        const bool commaNumeric = looksNumeric("-1,5e2", &comma);
        const bool pointNumeric = looksNumeric("2.25", &point);
        // The output pointer is left out here; only the verdict is needed.
        const bool twoSeparators = looksNumeric("1,5.2");
        QVERIFY(commaNumeric);
        QCOMPARE(comma, -150.0);
        QVERIFY(pointNumeric);
        QCOMPARE(point, 2.25);
        QVERIFY(!twoSeparators);
    }

    void workbookReadsBackAsWritten()
    {
        // Returns 1 on success. The title becomes the base of the saved file name.
        QCOMPARE(ExcelOpen("Табель: март"), 1);
        QVERIFY(QFileInfo(folder).isDir()); // the documents folder is made when missing
        QCOMPARE(ExcelSetVisible(false), 1);
        // As the timesheet export writes: header bold and fitted, numbers fitted.
        QCOMPARE(ExcelWriteCellFmt(1, 1, 1, "Март 2024", true, true, true), 1);
        QCOMPARE(ExcelWriteCellFmt(1, 1, 2, "Фамилия И.О.", true, true, true), 1);
        QCOMPARE(ExcelWriteCellFmt(1, 2, 2, "1", false, true, true), 1);
        QCOMPARE(ExcelWriteCellFmt(1, 1, 3, "Иванова Анна Сергеевна", true, true, false), 1);
        QCOMPARE(ExcelWriteCellFmt(1, 2, 3, "8", false, true, false), 1);
        // Plain ExcelWriteCell turns numeric-looking text into a number: "007" is read back from
        // C3 as 7.
        QCOMPARE(ExcelWriteCell(1, 3, 3, "007"), 1);
        QCOMPARE(ExcelWriteCellFmt(1, 4, 3, "007", true, false, false), 1);
        QCOMPARE(ExcelWriteCell(1, 5, 3, "12.5"), 1);
        // Text that starts with "=" is stored as text, not as a formula; F3 is read back as the
        // string "=1+1".
        QCOMPARE(ExcelWriteCell(1, 6, 3, "=1+1"), 1);
        // Empty text leaves the cell as it was: value, text format and font.
        QCOMPARE(ExcelWriteCellFmt(1, 4, 3, "", false, true, true), 1);
        // A column nobody fitted is widened where a text would not fit.
        QCOMPARE(ExcelWriteCell(1, 3, 4, "Дверь ДГ \"Классика\" 900х2000, покраска"), 1);
        // Showing the workbook saves it and passes the saved path to the opener exactly once.
        QCOMPARE(ExcelSetVisible(true), 1);

        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0], office::savedPath());
        QCOMPARE(QFileInfo(opened[0]).dir().path(), folder);
        // The file name is the title with ":" replaced by "_", then the clock's date and time to
        // the minute, then .xlsx.
        QCOMPARE(QFileInfo(opened[0]).fileName(), QString("Табель_ март 2024-03-05 14-07.xlsx"));
        QVERIFY(dialogs->messages.isEmpty());

        const testing::XlsxSheet sheet = readXlsx(opened[0]);
        // The workbook holds a single sheet, named Лист1.
        QCOMPARE(sheet.sheets, QStringList{"Лист1"});
        QCOMPARE(sheet.value("A1").toString(), QString("Март 2024"));
        QVERIFY(sheet.isBold("A1") && sheet.isBold("A2") && sheet.isBold("B2"));
        QVERIFY(!sheet.isBold("A3") && !sheet.isBold("B3"));
        QVERIFY(sheet.isNumber("B2") && sheet.isNumber("B3"));
        QCOMPARE(sheet.value("B3").toDouble(), 8.0);
        QVERIFY(sheet.isNumber("C3"));
        QCOMPARE(sheet.value("C3").toDouble(), 7.0);
        QVERIFY(!sheet.isNumber("D3"));
        QCOMPARE(sheet.value("D3").toString(), QString("007"));
        QCOMPARE(sheet.format("D3"), QString("@"));
        QVERIFY(!sheet.isBold("D3"));
        QCOMPARE(sheet.value("E3").toDouble(), 12.5);
        QVERIFY(!sheet.isNumber("F3"));
        QCOMPARE(sheet.value("F3").toString(), QString("=1+1"));
        // Fitted: the longest name; the day column narrow; the long text's column wide; the rest standard.
        // (The file stores a width with the cell margins added, under a character more than shown.)
        QVERIFY(qAbs(sheet.width("A") - (22 + 1.5)) < 1);
        // Column B holds only "1" and "8", so its fitted width stays under 4.
        QVERIFY(sheet.width("B") > 0 && sheet.width("B") < 4);
        QVERIFY(sheet.width("C") > 35);
        // A width of 0 means the file sets none for D. The empty write to D3 with the fitting flag
        // set did not size the column either.
        QCOMPARE(sheet.width("D"), 0.0);

        // Shown again unchanged: nothing new is written or opened.
        QCOMPARE(ExcelSetVisible(true), 1);
        QCOMPARE(opened.size(), 1);
    }

    void exportsNeverOverwriteEachOther()
    {
        QStringList files;
        // Both exports run under the same fixed minute and the same title, so they would get the
        // same base name.
        for (const char *text : {"первая", "вторая"}) {
            QCOMPARE(ExcelOpen("Прайс-лист"), 1);
            // The return values are not checked here; only the saved files are.
            ExcelWriteCell(1, 1, 1, text);
            ExcelSetVisible(true);
            files << office::savedPath();
        }
        QCOMPARE(QFileInfo(files[0]).fileName(), QString("Прайс-лист 2024-03-05 14-07.xlsx"));
        // The second export gets " (2)" before the extension instead of replacing the first file.
        QCOMPARE(QFileInfo(files[1]).fileName(), QString("Прайс-лист 2024-03-05 14-07 (2).xlsx"));
        QCOMPARE(readXlsx(files[0]).value("A1").toString(), QString("первая"));
        QCOMPARE(readXlsx(files[1]).value("A1").toString(), QString("вторая"));
    }

    // A sheet number other than 1 is reported with its own title. Column 0 and row 1048577, one
    // past the last row an .xlsx sheet can hold, get the general title.
    void impossibleAddressesShowTheComposedText_data()
    {
        QTest::addColumn<int>("sheet");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("title");
        const QString sheetTitle = "Ошибочный номер листа Microsoft Excel";
        QTest::newRow("sheet 0") << 0 << 3 << 4 << sheetTitle;
        QTest::newRow("sheet 2") << 2 << 1 << 1 << sheetTitle;
        QTest::newRow("column 0") << 1 << 0 << 5 << "Ошибка Microsoft Excel";
        QTest::newRow("beyond the last row") << 1 << 2 << 1048577 << "Ошибка Microsoft Excel";
    }
    void impossibleAddressesShowTheComposedText()
    {
        QFETCH(int, sheet);
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(QString, title);
        QCOMPARE(ExcelOpen(), 1);
        QCOMPARE(ExcelWriteCell(sheet, column, row, ""), 1); // empty text: nothing at all, not even a check
        QVERIFY(dialogs->messages.isEmpty());
        // Both write functions refuse the address with -1, and each shows one message, so two
        // messages are expected.
        for (bool formatted : {false, true}) {
            const int result = formatted ? ExcelWriteCellFmt(sheet, column, row, "x", true, true, true)
                                         : ExcelWriteCell(sheet, column, row, "x");
            QCOMPARE(result, -1);
        }
        QCOMPARE(dialogs->messages.size(), 2);
        for (const ScriptedMessages::Message &m : dialogs->messages) {
            QCOMPARE(m.title, title);
            // The message repeats the address exactly as given, for example "лист 0, столбец 3,
            // строка 4" for the first row.
            QCOMPARE(m.text, QString("Ошибка при записи: лист %1, столбец %2, строка %3").arg(sheet).arg(column).arg(row));
            QVERIFY(m.icon == MsgIcon::Error && m.buttons == MsgButtons::Ok);
        }
    }

    // The two messages, the second saying where the workbooks go and why nothing can be written there.
    void workbookThatCannotBeMadeGivesTwoMessages_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("reason");
        // A plain file stands at the place where the export folder should be.
        QTest::newRow("a file in the way") << "file, not a folder" << "на этом месте файл, а не папка";
        // The folder would have to lie under a plain file, so no directory can be made on this
        // path.
        QTest::newRow("inside a file") << "file, not a folder/Документы" << "на этом месте файл, а не папка";
        // The reason text here is left to the system. Only the prefix and the total length are
        // checked below.
        QTest::newRow("a file system that takes no folders") << "/proc/Документы" << "";
    }
    void workbookThatCannotBeMadeGivesTwoMessages()
    {
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        // The blocking file is made in every row, but only the first two rows lead through it.
        QFile blocker(temp.filePath("file, not a folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Relative rows resolve under the temporary directory; absoluteFilePath leaves the
        // absolute /proc path as it is.
        const QString path = QDir(temp.path()).absoluteFilePath(folder);
        office::setExportFolder(path);
        QCOMPARE(ExcelOpen(), -1);
        QCOMPARE(dialogs->messages.size(), 2);
        QCOMPARE(dialogs->messages[0].text, QString("Невозможно открыть Microsoft Excel."));
        // Parts 1 and 2 of the split text are not checked. Part 3 must be the folder in native
        // separators, and part 4 must give the reason.
        const QStringList second = dialogs->messages[1].text.split('\n');
        QCOMPARE(second.value(0), QString("Ошибка открытия файла Microsoft Excel."));
        QCOMPARE(second.value(3), QDir::toNativeSeparators(path));
        // The prefix "В неё нельзя записать: " has 23 characters. A length over 25 therefore
        // requires at least three characters of reason, even when the expected reason is empty.
        QVERIFY2(second.value(4).startsWith("В неё нельзя записать: " + reason) && second.value(4).size() > 25,
                 qPrintable(second.value(4)));
        for (const ScriptedMessages::Message &m : dialogs->messages)
            QVERIFY(m.title == "Ошибка" && m.icon == MsgIcon::Error);
        // The caller stops; a later "show" has nothing to show.
        QCOMPARE(ExcelSetVisible(true), 1);
        QVERIFY(opened.isEmpty());
        QCOMPARE(dialogs->messages.size(), 2);
    }

    // A file of the same name made elsewhere while this export ran is left as it is.
    void fileOfTheSameNameIsNeverReplaced()
    {
        QCOMPARE(ExcelOpen("Прайс-лист"), 1);
        ExcelWriteCell(1, 1, 1, "наша");
        // Made after ExcelOpen and before the save, under exactly the name this export would
        // choose.
        QFile other(QDir(folder).filePath("Прайс-лист 2024-03-05 14-07.xlsx"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("чужой файл");
        other.close();
        ExcelSetVisible(true);
        // The export moves on to the " (2)" name, and the foreign file keeps its bytes.
        QCOMPARE(QFileInfo(office::savedPath()).fileName(), QString("Прайс-лист 2024-03-05 14-07 (2).xlsx"));
        QCOMPARE(readXlsx(office::savedPath()).value("A1").toString(), QString("наша"));
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("чужой файл"));
    }

    // The desktop's own opener, on a desktop with and without a program for workbooks.
    void desktopOpenerIsAskedForAProgram()
    {
        // nullptr removes the recording opener, so ExcelSetVisible goes through the desktop's
        // mechanism for opening files.
        office::setWorkbookOpener(nullptr);
        const QString desktop = temp.filePath("desktop");
        const QString opener = desktop + "/opener.sh";
        const QString log = desktop + "/opened.txt";
        QVERIFY(QDir().mkpath(desktop + "/applications"));
        const auto write = [](const QString &path, const QByteArray &text) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
        };
        // A shell script that appends its first argument to the log file, so the test can see
        // which path a program received.
        QVERIFY(write(opener, "#!/bin/sh\necho \"$1\" >> '" + log.toUtf8() + "'\n"));
        QVERIFY(QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray type = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
        // Only this desktop's settings count, and the opener believes a display is there.
        const QStringList variables{"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS",
                                    "XDG_CURRENT_DESKTOP", "DISPLAY"};
        // qgetenv gives a null QByteArray for an unset variable. The guard uses that to unset such
        // variables again instead of setting them empty.
        QMap<QString, QByteArray> saved;
        for (const QString &v : variables)
            saved[v] = qgetenv(v.toLatin1());
        const auto restore = qScopeGuard([&] {
            for (const QString &v : variables)
                saved[v].isNull() ? qunsetenv(v.toLatin1()) : qputenv(v.toLatin1(), saved[v]);
        });
        // Every XDG data and config path points at the temporary desktop. Its applications folder
        // is the only place a .desktop entry can come from.
        for (const char *v : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
            qputenv(v, desktop.toUtf8());
        qunsetenv("XDG_CURRENT_DESKTOP");
        qputenv("DISPLAY", ":99");

        // No program is set for workbooks: the user is told where the file is.
        QCOMPARE(ExcelOpen("Табель"), 1);
        ExcelWriteCell(1, 1, 1, "без программы");
        QCOMPARE(ExcelSetVisible(true), 1);
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(dialogs->messages[0].title, QString("Экспорт"));
        // The saved path stands on a line of its own inside the message.
        QVERIFY(dialogs->messages[0].text.contains("\n" + QDir::toNativeSeparators(office::savedPath()) + "\n"));
        QVERIFY(QFileInfo::exists(office::savedPath()));

        // With a program for workbooks, it gets the file and nothing is said.
        dialogs->clear();
        // The entry declares the xlsx MIME type and runs the script with the file as its single
        // argument (%f).
        QVERIFY(write(desktop + "/applications/tables.desktop",
                      "[Desktop Entry]\nType=Application\nName=Tables\nExec=" + opener.toUtf8() + " %f\nMimeType=" + type + ";\n"));
        QCOMPARE(ExcelOpen("Табель"), 1);
        ExcelWriteCell(1, 1, 1, "с программой");
        QCOMPARE(ExcelSetVisible(true), 1);
        QVERIFY(dialogs->messages.isEmpty());
        // The program runs apart from the export, so the log is polled for up to ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(log), 10000);
        // This local name hides the member opened, which this test does not use once the recording
        // opener is gone.
        QFile opened(log);
        QVERIFY(opened.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(opened.readAll()).trimmed(), office::savedPath());
    }

    void unsavedOrUnopenedWorkbookIsReported()
    {
        // Nothing opens .xlsx files here: the user learns where the file is.
        openerWorks = false;
        QCOMPARE(ExcelOpen("Сводный отчет"), 1);
        ExcelWriteCell(1, 1, 1, "Итого");
        QCOMPARE(ExcelSetVisible(true), 1);
        QCOMPARE(dialogs->messages.size(), 1);
        QVERIFY(dialogs->messages[0].text.contains(QDir::toNativeSeparators(office::savedPath())));
        // The save worked and only the opening failed, so the message is informational, not an
        // error.
        QVERIFY(dialogs->messages[0].icon == MsgIcon::Information);
        QVERIFY(QFileInfo::exists(office::savedPath()));

        // The folder became a file while the export ran: the failure is said, nothing is opened.
        dialogs->clear();
        opened.clear();
        QCOMPARE(ExcelOpen("Сводный отчет"), 1);
        ExcelWriteCell(1, 1, 1, "Итого");
        // The export folder is replaced by a plain file between ExcelOpen and the save that
        // happens on show.
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QCOMPARE(ExcelSetVisible(true), 1);
        QCOMPARE(dialogs->messages.size(), 1);
        QVERIFY(dialogs->messages[0].text.startsWith("Книгу не удалось сохранить"));
        QCOMPARE(dialogs->messages[0].title, QString("Ошибка"));
        QVERIFY(opened.isEmpty());
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test, with init before and
// cleanup after each one, and each data function feeding its test.
QTEST_MAIN(TestOffice)
#include "test_office.moc"

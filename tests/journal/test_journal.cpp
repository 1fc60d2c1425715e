// Login roles and the shift journal: lists, shifts, dates, colours, weekend, deletion and acceptance.
#include "AppHarness.h"
#include "AccessCodes.h"
#include "ChangeHistory.h"
#include "EntryHistory.h"
#include "Unit10.h"
#include "Unit11.h"
#include "Unit18.h"
#include "Unit19.h"
#include "Unit2.h"
#include "Unit22.h"
#include "Unit24.h"
#include "Unit26.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit7.h"
#include "Unit8.h"
#include "Unit9.h"
#include "Clock.h"
#include "DaySync.h"
#include "DbGrid.h"
#include "JournalEntries.h"
#include "Unit1.h"
#include "Unit23.h"
#include "Unit25.h"
#include "Unit27.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit8.h"
#include "QtDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <mutex>
#include <thread>

using namespace platform;
using namespace testing;

namespace {

// Wednesday and Saturday fall in the same week of March 2024, so the weekday and weekend behaviour
// under test never depends on the real calendar.
const QDate Wednesday(2024, 3, 6);
const QDate Saturday(2024, 3, 9);

// Pins the Clock to 10:00 on the given day, so code that reads the Clock opens the journal on that
// day; cleanup() resets it with an empty QDateTime.
void setToday(const QDate &d)
{
    Clock::set(QDateTime(d, QTime(10, 0)));
}

// Collects the labels of the enabled widgets and then of the enabled menu actions, in this fixed
// order, and joins them with commas. The expected strings in eachRoleKeepsItsControls_data must
// use the same order: a role with only Button5, Button4 and N7 enabled gives "Хоз,Выход,Отчеты".
QString enabledControls(TForm1 *j)
{
    QStringList on;
    const QList<QPair<QString, QWidget *>> widgets = {
        {"Добавить", j->Button1}, {"Изменить", j->Button2}, {"Удалить", j->Button3}, {"Смены", j->RadioButton1},
        {"Выходной", j->CBox1},   {"Обновить", j->Button8}, {"Таблица", j->DBGrid2}, {"Дата", j->DateT},
        {"Хоз", j->Button5},      {"Выход", j->Button4}};
    for (const auto &[name, w] : widgets)
        if (w->isEnabled())
            on << name;
    // The menu actions are checked after the widgets, so their names always come at the end of the
    // joined string.
    for (const auto &[name, a] : QList<QPair<QString, QAction *>>{{"Справочники", j->N2}, {"Табель", j->N11}, {"Отчеты", j->N7}})
        if (a->isEnabled())
            on << name;
    return on.join(",");
}

} // namespace

// Qt Test calls init() before each test function and cleanup() after it. Each test therefore
// starts with a fresh TestDatabase holding two workers and one operation, with today pinned to
// Wednesday.
class TestJournal : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Row ids returned by addWorker and addOperation; tests pass them on to addEntry and to SQL.
    // They stay 0 until init() runs.
    int ivanov = 0, petrov = 0, op = 0;

private slots:
    void init()
    {
        // A new database for every test keeps entries and timesheet rows from one test out of the
        // next.
        db = std::make_unique<TestDatabase>();
        ivanov = db->addWorker("Иванов Иван Иванович");
        petrov = db->addWorker("Петров Пётр Петрович");
        op = db->addOperation("Вагонка 12х96", "Строжка", 1.5);
        // The journal opens on this date; journalListsTheDateOfEachShiftWithPay checks this
        // through DateT.
        setToday(Wednesday);
    }
    void cleanup()
    {
        // Clears the pinned time before the database goes, so a date set by one test does not
        // carry into the next.
        Clock::set({});
        db.reset();
    }

    // Each row gives an access code, the controls enabledControls must report, and the texts of
    // the enabled buttons in the TForm25 list that opens from "Хоз".
    void eachRoleKeepsItsControls_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("enabled");
        // The maintenance works list's buttons: paid hours, written as the role writes journal entries.
        QTest::addColumn<QString>("maintenance");
        // Every button text of that list, in findChildren order; both full roles expect all of
        // them enabled.
        const QString allMaintenance = "Добавить,Изменить,Удалить,Расчитать ср.сд.,Выход";
        QTest::newRow("reporting") << testing::accessCode("reporting") << "Хоз,Выход,Отчеты" << "Выход";
        QTest::newRow("foreman") << testing::accessCode("foreman") << "Добавить,Смены,Выходной,Обновить,Таблица,Дата,Хоз,Выход,Отчеты"
                                 << "Добавить,Выход";
        QTest::newRow("warehouse") << testing::accessCode("warehouse") << "Смены,Выходной,Обновить,Таблица,Дата,Хоз,Выход,Отчеты" << "Выход";
        QTest::newRow("full 1") << testing::accessCode("full")
                                << "Добавить,Изменить,Удалить,Смены,Выходной,Обновить,Таблица,Дата,Хоз,Выход,"
                                   "Справочники,Табель,Отчеты"
                                << allMaintenance;
        // The code is padded with a tab and spaces. Login must trim it, and Form1->AccessCode must
        // hold the trimmed form, which is checked after the run.
        QTest::newRow("full 2, spaces trimmed") << (QString(" \t") + testing::accessCode("full2") + "  ")
                                                << "Добавить,Изменить,Удалить,Смены,Выходной,Обновить,Таблица,Дата,"
                                                   "Хоз,Выход,Справочники,Табель,Отчеты"
                                                << allMaintenance;
    }
    void eachRoleKeepsItsControls()
    {
        QFETCH(QString, code);
        QFETCH(QString, enabled);
        QFETCH(QString, maintenance);
        AppHarness app(*db);
        QString seen;
        QStringList seenInMaintenance;
        bool shown = false;
        // The handler runs when a TForm25 is shown modally. It records that list's enabled buttons
        // and then rejects the list, so the click on Button5 returns and the login callback can
        // finish.
        app.dialogs->onModal<TForm25>([&](TForm25 *list) {
            for (QPushButton *b : list->findChildren<QPushButton *>())
                if (b->isEnabled())
                    seenInMaintenance << b->text();
            list->reject();
        });
        // The callback runs while the journal is up. Form23 must already be hidden at that point,
        // and clicking Button5 brings up the TForm25 handled above.
        app.login(code, [&](TForm1 *j) {
            shown = true;
            seen = enabledControls(j);
            QVERIFY(!Form23->isVisible());
            click(j->Button5);
        });
        // shown proves that the callback actually ran, rather than the comparisons below passing
        // on empty values.
        QVERIFY(shown);
        QCOMPARE(seen, enabled);
        QCOMPARE(seenInMaintenance.join(","), maintenance);
        QCOMPARE(Form1->AccessCode, code.trimmed());
        // A valid code must produce no message box of any kind.
        QVERIFY(app.dialogs->messages.isEmpty());
        // Closing the journal closes the login window, which ends the program.
        QVERIFY(!Form23->isVisible());
        QVERIFY(app.ended());
    }

    void wrongCodesAreRefused_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("upper case") << "HOBVELZ";
        QTest::newRow("empty") << "";
        QTest::newRow("only spaces") << "   ";
        QTest::newRow("inner space") << "95 83";
    }
    void wrongCodesAreRefused()
    {
        QFETCH(QString, code);
        AppHarness app(*db);
        // CurSmena is set to 3 first, so the check below proves that a refused login still puts it
        // back to 1.
        Form1->CurSmena = 3;
        app.login(code);
        // Exactly one error box with this title and icon. No modal form opens, the typed text
        // stays in Edit1, the login window stays visible and the program keeps running.
        QCOMPARE(app.dialogs->messages.size(), 1);
        QCOMPARE(app.dialogs->messages[0].text, QString("Введены неверные данные."));
        QCOMPARE(app.dialogs->messages[0].title, QString("Ошибка"));
        QVERIFY(app.dialogs->messages[0].icon == MsgIcon::Error);
        QVERIFY(app.dialogs->modalsShown.isEmpty());
        QCOMPARE(Form23->Edit1->text(), code);
        QVERIFY(Form23->isVisible());
        QVERIFY(!app.ended());
        QCOMPARE(Form1->CurSmena, 1);
        // All four shift queries, numbered 1 to 4, must carry "ta" as their "ok" parameter after
        // the refused attempt.
        for (int n = 1; n <= 4; ++n)
            QCOMPARE(DataModule6->shiftQuery(n).params().get("ok").toString(), QString("ta"));
    }

    void loginWindowLooksAsItShould()
    {
        AppHarness app(*db);
        // Edit1 masks what is typed, and Вход is the default button, so Enter submits the code.
        QCOMPARE(Form23->Edit1->echoMode(), QLineEdit::Password);
        QVERIFY(Form23->Button1->isDefault());
        QCOMPARE(Form23->Button1->text(), QString("Вход"));
        QCOMPARE(Form23->Button2->text(), QString("Отмена"));
        QCOMPARE(Form23->windowTitle(), QString("Авторизация (build: 20240215.71440)"));
        testing::typeText(Form23->Edit1, testing::accessCode("full2"));
        QCOMPARE(Form23->Edit1->displayText(), QString("****"));
        // Timer1 is configured at 5000 ms but must not be running while the login window waits.
        // Отмена then ends the program.
        QVERIFY(!Form23->Timer1->isActive());
        QCOMPARE(Form23->Timer1->interval(), 5000);
        click(Form23->Button2);
        QVERIFY(app.ended());
    }

    void journalListsTheDateOfEachShiftWithPay()
    {
        // The addEntry arguments are worker, operation, shift, date, time, quantity, a second
        // count, rate and acceptance mark. The expected sums fit (quantity minus second count) ×
        // rate: (27−2)×0.3333 = 8.3325, shown as 8.33; (10−0)×1.5 = 15; (4−1)×2.5 = 7.5.
        db->addEntry(ivanov, op, 1, Wednesday, 8, 27, 2, 0.3333, "no");
        // Petrov has three identical shift-1 rows marked ok, ta and null, yet the grid is expected
        // to list him only once.
        db->addEntry(petrov, op, 1, Wednesday, 8, 10, 0, 1.5, "ok");
        db->addEntry(petrov, op, 1, Wednesday, 8, 10, 0, 1.5, "ta");
        db->addEntry(petrov, op, 1, Wednesday, 8, 10, 0, 1.5, QString());
        db->addEntry(ivanov, op, 4, Wednesday, 3, 4, 1, 2.5, "да");
        // A Tuesday entry with quantity 7 is used later to tell the two days apart in the grid.
        db->addEntry(ivanov, op, 1, Wednesday.addDays(-1), 8, 7, 0, 1, "no");
        AppHarness app(*db);
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            QCOMPARE(j->DateT->date(), Wednesday);
            QVERIFY(!j->CBox1->isChecked());
            QCOMPARE(shown(j->DBGrid2, "fio"), (QStringList{"Иванов Иван Иванович", "Петров Пётр Петрович"}));
            QCOMPARE(shown(j->DBGrid2, "summa"), (QStringList{QLocale().toString(8.33), QLocale().toString(15)}));
            QCOMPARE(shown(j->DBGrid2, "kol_vo"), (QStringList{"27", "10"}));

            // Choosing shift 4 switches CurSmena and the grid's dataset to Smena4. It makes that
            // button bold with a green background and unbolds shift 1.
            click(j->RadioButton4);
            QCOMPARE(j->CurSmena, 4);
            QCOMPARE(j->DBGrid2->dataset(), &DataModule6->Smena4);
            QCOMPARE(shown(j->DBGrid2, "summa"), (QStringList{QLocale().toString(7.5)}));
            QVERIFY(j->RadioButton4->font().bold());
            QVERIFY(!j->RadioButton1->font().bold());
            QCOMPARE(j->RadioButton4->palette().color(QPalette::Window), QColor(0, 0x80, 0));
            QVERIFY(j->RadioButton1->palette().color(QPalette::Window) != QColor(0, 0x80, 0));

            // Typing a date reloads nothing until Enter.
            click(j->RadioButton1);
            // setDate alone leaves the list on Wednesday's two rows; only Enter reloads it, here
            // to Tuesday's single row.
            j->DateT->setDate(Wednesday.addDays(-1));
            QCOMPARE(shown(j->DBGrid2, "kol_vo").size(), 2);
            QTest::keyClick(j->DateT, Qt::Key_Return);
            QCOMPARE(shown(j->DBGrid2, "kol_vo"), QStringList{"7"});

            // Or until the box is left, say for "Добавить": lists, weekend box and editor then share the day.
            j->DateT->setFocus();
            // Focus is delivered through the event loop, so the test waits for it instead of
            // checking at once.
            QTRY_VERIFY(j->DateT->hasFocus());
            j->DateT->setDate(Wednesday);
            QCOMPARE(shown(j->DBGrid2, "kol_vo"), QStringList{"7"});
            // Moving focus to the refresh button applies the typed Wednesday, and the two
            // Wednesday rows come back.
            j->Button8->setFocus();
            QCOMPARE(shown(j->DBGrid2, "kol_vo").size(), 2);
        });
        QVERIFY(app.dialogs->problems.isEmpty());
        QVERIFY(app.dialogs->errors.isEmpty());
    }

    void acceptanceColumnColour_data()
    {
        QTest::addColumn<QVariant>("mark");
        QTest::addColumn<QColor>("colour");
        // Only the exact marks "ok" and "да" are green. Anything else, including the upper-case
        // "OK" and the empty mark, is red.
        QTest::newRow("ok") << QVariant("ok") << QColor(0, 0x80, 0);
        QTest::newRow("да") << QVariant("да") << QColor(0, 0x80, 0);
        QTest::newRow("no") << QVariant("no") << QColor(0xFF, 0, 0);
        QTest::newRow("empty") << QVariant("") << QColor(0xFF, 0, 0);
        QTest::newRow("OK upper") << QVariant("OK") << QColor(0xFF, 0, 0);
    }
    void acceptanceColumnColour()
    {
        QFETCH(QVariant, mark);
        QFETCH(QColor, colour);
        db->addEntry(ivanov, op, 1, Wednesday, 8, 10, 0, 1, mark.toString());
        AppHarness app(*db);
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            QAbstractItemModel *m = j->DBGrid2->model();
            // Column 10 is the OK column. The header check fails first if the columns are ever
            // reordered.
            const int okColumn = 10;
            QCOMPARE(m->headerData(okColumn, Qt::Horizontal).toString(), QString("OK"));
            QCOMPARE(m->data(m->index(0, okColumn), Qt::ForegroundRole).value<QColor>(), colour);
            QVERIFY(m->data(m->index(0, okColumn), Qt::FontRole).value<QFont>().bold());
            // Other columns set no foreground colour and keep the view's default.
            QVERIFY(!m->data(m->index(0, 0), Qt::ForegroundRole).isValid());
            // The selected row keeps the colour readable.
            QVERIFY(j->DBGrid2->selectionModel()->isRowSelected(0));
            // An empty mark draws no text, so there are no coloured pixels to count.
            if (mark.toString().isEmpty())
                return;
            // On a small screen the column is scrolled to.
            j->DBGrid2->scrollTo(m->index(0, okColumn));
            // The cell is grabbed from the viewport. A pixel counts as coloured when the summed
            // difference of its red, green and blue channels from the expected colour is under 60;
            // a pixel of (230, 20, 10) against red (255, 0, 0) gives 25+20+10 = 55 and counts. At
            // least 5 such pixels must appear while the row is selected.
            const QImage cell = j->DBGrid2->viewport()->grab(j->DBGrid2->visualRect(m->index(0, okColumn))).toImage();
            int inColour = 0;
            for (int y = 0; y < cell.height(); ++y)
                for (int x = 0; x < cell.width(); ++x) {
                    const QColor c = cell.pixelColor(x, y);
                    inColour += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                                    std::abs(c.blue() - colour.blue()) < 60;
                }
            QVERIFY2(inColour >= 5, qPrintable(QString::number(inColour)));
        });
    }

    // On a screen of 1024×768 every window fits with all its controls; a list or timesheet window may be made
    // larger, and its grid takes the room.
    void windowsFitASmallScreenAndListsGrow()
    {
        AppHarness app(*db);
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            // Room for the window's frame.
            const QSize screen(1024 - 16, 768 - 48);
            // Each list window is paired with its grid. The window must fit the screen at its
            // minimum size and must be able to grow wider. When 300×200 is added, the grid must
            // take at least 250×150 of it.
            const QList<QPair<QWidget *, QWidget *>> lists = {
                {j, j->DBGrid2},           {Form5, Form5->DBGrid1},      {Form3, Form3->DBGrid1},
                {Form4, Form4->DBGrid1},   {Form8, Form8->DBGrid1},      {Form26, Form26->DBGrid1},
                {Form25, Form25->DBGrid1}, {Form19, Form19->DBGrid1},    {Form27, Form27->DBGrid},
                {EntryHistory, EntryHistory->DBGrid1}, {ChangeHistory, ChangeHistory->DBGrid1}};
            for (const auto &[window, grid] : lists) {
                const QString name = window->metaObject()->className();
                window->show();
                window->layout()->activate();
                QVERIFY2(window->minimumSize().width() <= screen.width() &&
                             window->minimumSize().height() <= screen.height(),
                         qPrintable(name + QString(": at least %1×%2").arg(window->minimumWidth()).arg(window->minimumHeight())));
                QVERIFY2(window->maximumSize().width() > screen.width(), qPrintable(name + ": cannot grow"));
                window->resize(screen);
                window->layout()->activate();
                const QSize before = grid->size();
                window->resize(screen + QSize(300, 200));
                window->layout()->activate();
                QVERIFY2(grid->width() >= before.width() + 250 && grid->height() >= before.height() + 150,
                         qPrintable(name + ": the grid does not take the room"));
                // The journal stays shown because the login callback is still running inside it;
                // every other window is hidden again.
                if (window != j)
                    window->hide();
            }
            // These windows are only checked for their layout's minimum size. They are not shown,
            // so the layout is activated directly.
            for (QWidget *window : std::initializer_list<QWidget *>{Form11, Form24, Form18, Form2, Form7, Form9,
                                                                     Form10, Form22, Form23}) {
                window->layout()->activate();
                const QSize least = window->layout()->totalMinimumSize();
                QVERIFY2(least.width() <= screen.width() && least.height() <= screen.height(),
                         window->metaObject()->className());
            }
        });
    }

    // The focus mark of the chosen shift's button shows on its green.
    void theFocusedShiftButtonShowsItsMark()
    {
        AppHarness app(*db);
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            j->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(j));
            // Counts the pixels of the shift-1 button lighter than 200. Focus must add more than
            // 20 such pixels over the unfocused grab.
            const auto light = [j] {
                const QImage shown = j->RadioButton1->grab().toImage();
                int count = 0;
                for (int y = 0; y < shown.height(); ++y)
                    for (int x = 0; x < shown.width(); ++x)
                        count += shown.pixelColor(x, y).lightness() > 200;
                return count;
            };
            // Focus goes to the grid first, so the baseline grab has no focus mark.
            j->DBGrid2->setFocus();
            const int unfocused = light();
            // Focus is given for a keyboard reason, as when tabbing to the button.
            j->RadioButton1->setFocus(Qt::TabFocusReason);
            QVERIFY2(light() > unfocused + 20, qPrintable(QString("%1 → %2").arg(unfocused).arg(light())));
        });
    }

    void weekendBox()
    {
        // With today a Saturday, the journal opens with the weekend box checked, bold and red.
        // Calling DateTChange after setDate applies a date without a key press.
        setToday(Saturday);
        AppHarness app(*db);
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            QVERIFY(j->CBox1->isChecked());
            QVERIFY(j->CBox1->font().bold());
            QCOMPARE(j->CBox1->palette().color(QPalette::Window), QColor(0xFF, 0, 0));
            j->DateT->setDate(Wednesday);
            j->DateTChange();
            QVERIFY(!j->CBox1->isChecked());
            QVERIFY(!j->CBox1->font().bold());
        });

        // On a weekday a picked Saturday stays, marked, when a window opened from the journal closes.
        setToday(Wednesday);
        // A fresh harness with today on Wednesday. FormActivate, which runs when the journal is
        // activated again, must keep the picked Saturday and its checked box.
        AppHarness again(*db);
        again.login(testing::accessCode("full2"), [&](TForm1 *j) {
            QVERIFY(!j->CBox1->isChecked());
            j->DateT->setDate(Saturday);
            j->DateTChange();
            QVERIFY(j->CBox1->isChecked());
            j->FormActivate();
            QCOMPARE(j->DateT->date(), Saturday);
            QVERIFY(j->CBox1->isChecked());
        });
    }

    // The month the journal shows is the one the month's commands act on, also after a timesheet was
    // looked at; the next login opens on today again.
    void monthCommandsTakeTheJournalsMonthAfterATimesheet()
    {
        AppHarness app(*db);
        // Any TForm27 shown modally is rejected at once, and the close-month question gets No.
        app.dialogs->onModal<TForm27>([](TForm27 *sheet) { sheet->reject(); });
        app.dialogs->answer(MsgAnswer::No);
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            j->DateT->setFocus();
            QTest::keyClick(j->DateT, Qt::Key_Tab); // to the month
            // Down lowers the month section, turning 6 March into 6 February; Return applies it.
            QTest::keyClick(j->DateT, Qt::Key_Down);
            QTest::keyClick(j->DateT, Qt::Key_Return);
            QCOMPARE(j->DateT->date(), QDate(2024, 2, 6));
            // N9 is triggered before CloseMonthAction, so the month command runs after a TForm27
            // has been opened and rejected.
            j->N9->trigger();
            j->CloseMonthAction->trigger();
        });
        // The only message is the close-month question, and it must name February 2024, the
        // journal's month, not the month of today.
        QCOMPARE(app.dialogs->messages.size(), 1);
        QVERIFY2(app.dialogs->messages[0].text.startsWith("Закрыть месяц «Февраль 2024»"),
                 qPrintable(app.dialogs->messages[0].text));
        // A new login opens on today again, so the picked month does not survive a login.
        AppHarness again(*db);
        again.login(testing::accessCode("full2"), [&](TForm1 *j) { QCOMPARE(j->DateT->date(), Wednesday); });
    }

    // The date box's calendar speaks Russian on any workstation (the tests run in the C locale), and closing
    // it reloads the lists even when no day was clicked.
    void calendarIsRussianAndItsClosingReloads()
    {
        AppHarness app(*db);
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            // The list is empty at login; the entry is added afterwards, so only a reload can show
            // it.
            QVERIFY(shown(j->DBGrid2, "fio").isEmpty());
            db->addEntry(ivanov, op, 1, Wednesday, 8);
            // The click lands 6 px in from the right edge at half height, where the drop-down
            // arrow sits, and opens the calendar.
            QTest::mouseClick(j->DateT, Qt::LeftButton, {}, QPoint(j->DateT->width() - 6, j->DateT->height() / 2));
            QCalendarWidget *calendar = j->DateT->calendarWidget();
            QVERIFY(calendar->isVisible());
            QCOMPARE(calendar->locale().language(), QLocale::Russian);
            QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);
            // qt_calendar_monthbutton is the object name Qt gives the calendar's month button; it
            // must show March in Russian.
            auto *month = calendar->findChild<QToolButton *>("qt_calendar_monthbutton");
            QVERIFY(month);
            QCOMPARE(month->text(), QLocale(QLocale::Russian).standaloneMonthName(3));
            // Esc closes the calendar without picking a day. The list still reloads and shows the
            // new entry, and the date stays Wednesday.
            QTest::keyClick(calendar, Qt::Key_Escape);
            QVERIFY(!calendar->isVisible());
            QCOMPARE(shown(j->DBGrid2, "fio"), QStringList{"Иванов Иван Иванович"});
            QCOMPARE(j->DateT->date(), Wednesday);
        });
        QVERIFY2(app.dialogs->errors.isEmpty(), qPrintable(app.dialogs->errors.join("\n")));
    }

    // The reference books open from the journal's menu as books, each under its caption; the kinds show all of
    // themselves, whatever a picker left filtered.
    void referenceBooksOpenFromTheMenu()
    {
        AppHarness app(*db);
        // Vid_oper is filtered to kinds starting with "Ш" before the book opens; the book must
        // still count all three rows.
        DataModule6->Vid_oper.setFilter({{"vid", FieldFilter::Match::Prefix, "Ш"}});
        DataModule6->Vid_oper.setFiltered(true);
        QStringList opened;
        // F is the form type of the book. whileShown triggers the menu item and, while the form is
        // shown, records its caption, the given dataset's row count and the form's Tag.
        const auto open = [&](auto *book, QAction *item, const Dataset &rows) {
            using F = std::remove_pointer_t<decltype(book)>;
            whileShown<F>(app, [item] { item->trigger(); }, [&](F *list) {
                opened << QString("%1: %2 rows, mode %3").arg(list->windowTitle()).arg(rows.recordCount()).arg(list->Tag);
            });
        };
        inJournal(app, [&](TForm1 *j) {
            open(Form5, j->N1, DataModule6->Workers);
            open(Form3, j->N3, DataModule6->Izdel);
            open(Form4, j->N4, DataModule6->Oper);
            open(Form8, j->N6, DataModule6->Vid_oper);
        });
        QCOMPARE(opened, (QStringList{"Список рабочих: 2 rows, mode 0", "Изделия (3): 1 rows, mode 0",
                                      "Операции: 1 rows, mode 0", "Виды операций (8): 3 rows, mode 0"}));
        QVERIFY(app.dialogs->problems.isEmpty() && app.dialogs->errors.isEmpty());
    }

    // Esc asks before the program ends, in the toolkit's own message box, where Enter answers No; Yes ends it.
    void escapeAsksBeforeTheProgramEnds()
    {
        AppHarness app(*db);
        QStringList asked;
        app.dialogs->answer(MsgAnswer::Yes);
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            {
                // The real QMessageBox backend replaces the recording one for this block. The
                // scope guard puts the old backend back on leaving the block, even if a check
                // returns early.
                const auto previous = setMessageBackend(std::make_shared<QtMessageBackend>());
                const auto restore = qScopeGuard([&previous] { setMessageBackend(previous); });
                // A zero-time single shot runs once the box's own event loop is spinning. It finds
                // the active modal box, records its text and presses Return, which must answer No,
                // since the journal is still up afterwards.
                QTimer::singleShot(0, [&asked] {
                    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                    QVERIFY(box);
                    asked << box->text();
                    QTest::keyClick(box, Qt::Key_Return);
                });
                QTest::keyClick(j->DBGrid2, Qt::Key_Escape);
            }
            QVERIFY(j->isVisible());
            QVERIFY(!app.ended());
            // The second Esc goes through the recording backend, which answers the queued Yes and
            // ends the program. That is why only one message is recorded.
            QTest::keyClick(j->DBGrid2, Qt::Key_Escape);
        });
        QCOMPARE(asked, QStringList{"Выйти из программы?"});
        QCOMPARE(app.dialogs->messages.size(), 1);
        QCOMPARE(app.dialogs->messages[0].text, QString("Выйти из программы?"));
        QVERIFY(app.ended());
    }

    void deletionAskedNoChangesNothing()
    {
        db->addEntry(ivanov, op, 1, Wednesday, 8);
        AppHarness app(*db);
        // No is queued: one question with this text, title and icon, and the entry stays in the
        // table.
        app.dialogs->answer(MsgAnswer::No);
        app.login(testing::accessCode("full2"), [&](TForm1 *j) { click(j->Button3); });
        QCOMPARE(app.dialogs->messages.size(), 1);
        QCOMPARE(app.dialogs->messages[0].text, QString("Удалить позицию из списка?"));
        QCOMPARE(app.dialogs->messages[0].title, QString("Удаление"));
        QVERIFY(app.dialogs->messages[0].icon == MsgIcon::Question);
        QCOMPARE(db->count("select count(*) from accounts_dep.smena"), 1);
    }

    void deletionResyncsTheDayInOneTransaction()
    {
        // Two shift-2 entries on Wednesday have times 8 and 4. The timesheet row holds 7 for the
        // 5th and 12, which is 8+4, for the 6th.
        db->addEntry(ivanov, op, 2, Wednesday, 8, 10);
        db->addEntry(ivanov, op, 2, Wednesday, 4, 20);
        db->exec(QString("insert into accounts_dep.h_tabel(w_id, smena, month, year, d5, d6) values (%1, 2, 3, 2024, 7, 12)")
                     .arg(ivanov));
        AppHarness app(*db);
        // One Yes is queued for each of the two deletions; the third click, on the empty list,
        // asks nothing, so two messages are recorded.
        app.dialogs->answer(MsgAnswer::Yes);
        app.dialogs->answer(MsgAnswer::Yes);
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            click(j->RadioButton2);
            QCOMPARE(shown(j->DBGrid2, "kol_vo"), (QStringList{"10", "20"}));
            // Record numbers here start at 1, so this selects the row with quantity 10 and time 8.
            j->DBGrid2->dataset()->setRecNo(1);
            click(j->Button3);
            QCOMPARE(shown(j->DBGrid2, "kol_vo"), QStringList{"20"});
            // Day 6 is recomputed from what is left: 12 becomes 4, and after the last deletion it
            // is null, while Tuesday's 7 stays untouched.
            QCOMPARE(db->dayCell(ivanov, "smena", 2, Wednesday).toInt(), 4);

            click(j->Button3);
            QVERIFY(shown(j->DBGrid2, "kol_vo").isEmpty());
            QVERIFY(db->dayCell(ivanov, "smena", 2, Wednesday).isNull());
            QCOMPARE(db->dayCell(ivanov, "smena", 2, QDate(2024, 3, 5)).toInt(), 7);

            // Empty list: nothing is asked.
            click(j->Button3);
        });
        QCOMPARE(app.dialogs->messages.size(), 2);
        QVERIFY(app.dialogs->problems.isEmpty());
    }

    // The date box shows a date that was typed but not applied: the deleted entry's own day is re-synced.
    void deletionResyncsTheEntrysOwnDay()
    {
        db->addEntry(ivanov, op, 1, Wednesday, 8);
        // Wednesday's timesheet cell is synced to 8 before the journal opens, so the deletion has
        // a value to clear.
        DaySync::lockAndSync(*db->connectedDataModule(), DaySync::journalCell(ivanov, 1, Wednesday));
        AppHarness app(*db);
        app.dialogs->answer(MsgAnswer::Yes);
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            // Deleting after this must clear Wednesday, the entry's own day, even though the date
            // box already shows Thursday.
            j->DateT->setDate(Wednesday.addDays(1)); // typed, no Enter: the list still shows Wednesday
            click(j->Button3);
        });
        QCOMPARE(db->count("select count(*) from accounts_dep.smena"), 0);
        QVERIFY(db->dayCell(ivanov, "smena", 1, Wednesday).isNull());
    }

    // Two workstations add the same position at the same moment: one of them is told it is there.
    void samePositionAtTheSameMomentIsAddedOnce()
    {
        // One entry is built, its second id read from the operation. Two threads, each with its
        // own connected data module, add it at the same moment.
        const JournalEntries::Entry entry{ivanov, db->scalar(QString("select i_id from accounts_dep.oper where id=%1").arg(op)).toInt(),
                                          op, "2.5", 10, 0, Wednesday, 1, 0, 8};
        std::atomic<int> done = 0, duplicates = 0;
        QStringList errors;
        std::mutex guard;
        auto workstation = [&] {
            try {
                const auto dm = db->connectedDataModule();
                if (JournalEntries::add(*dm, entry, Wednesday) == JournalEntries::Outcome::Duplicate)
                    ++duplicates;
            } catch (const std::exception &e) {
                // Exceptions from both threads go into one list, guarded by the mutex. All checks
                // run on the main thread after both joins.
                std::lock_guard lock(guard);
                errors << e.what();
            }
            ++done;
        };
        std::thread first(workstation), second(workstation);
        first.join();
        second.join();
        QCOMPARE(errors, QStringList());
        // Exactly one thread is told Duplicate; one row is stored and the day cell holds 8.
        QCOMPARE(int(duplicates), 1);
        QCOMPARE(db->count("select count(*) from accounts_dep.smena"), 1);
        QCOMPARE(db->dayCell(ivanov, "smena", 1, Wednesday).toInt(), 8);
    }

    // The server ends the program's session: the user is told the connection was lost, with the server's
    // reason, and the next action works on a connection opened anew.
    void lostConnectionIsToldAndReopened()
    {
        db->addEntry(ivanov, op, 1, Wednesday, 8);
        AppHarness app(*db);
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            // Reads the server process id of the program's own connection, then ends that process
            // through the test database's connection.
            Dataset pid(DataModule6->ADO_DB, "select pg_backend_pid() as pid");
            pid.open();
            db->exec(QString("select pg_terminate_backend(%1)").arg(pid.toInt("pid")));
            click(j->Button8);
            // The first refresh reports one error that starts with ConnectionLostText and carries
            // the server's reason. The second refresh runs on a reopened connection, adds no error
            // and shows the entry again.
            QCOMPARE(app.dialogs->errors.size(), 1);
            QVERIFY2(app.dialogs->errors[0].startsWith(platform::ConnectionLostText), qPrintable(app.dialogs->errors[0]));
            QVERIFY2(app.dialogs->errors[0].contains("terminat"), qPrintable(app.dialogs->errors[0]));
            click(j->Button8);
            QCOMPARE(app.dialogs->errors.size(), 1);
            QCOMPARE(shown(j->DBGrid2, "time"), QStringList{"8"});
        });
    }

    void failedResyncKeepsTheEntry()
    {
        db->addEntry(ivanov, op, 1, Wednesday, 8);
        db->exec("insert into accounts_dep.h_tabel(w_id, smena, month, year, d6) values (1, 1, 3, 2024, 8)");
        // The timesheet refuses the write: the deletion must not stay half-done.
        db->refuseWrites("accounts_dep.h_tabel", "timesheet is locked");
        AppHarness app(*db);
        app.dialogs->answer(MsgAnswer::Yes);
        app.login(testing::accessCode("full2"), [&](TForm1 *j) {
            click(j->Button3);
            QCOMPARE(shown(j->DBGrid2, "kol_vo").size(), 1);
        });
        QCOMPARE(app.dialogs->errors.size(), 1);
        QVERIFY(app.dialogs->errors[0].contains("timesheet is locked"));
        QCOMPARE(db->count("select count(*) from accounts_dep.smena"), 1);
    }

    void doubleClickTogglesAcceptance()
    {
        db->addEntry(ivanov, op, 1, Wednesday, 8, 10, 0, 1, "no");
        db->addEntry(petrov, op, 1, Wednesday, 8, 10, 0, 1, "да");
        AppHarness app(*db);
        app.login(testing::accessCode("warehouse"), [&](TForm1 *j) {
            // The warehouse role can toggle acceptance. Row 2's "да" becomes "no", and the current
            // row stays 2.
            j->DBGrid2->dataset()->setRecNo(2);
            j->DBGrid2DblClick();
            QCOMPARE(shown(j->DBGrid2, "ok"), (QStringList{"no", "no"}));
            QCOMPARE(j->DBGrid2->dataset()->recNo(), 2);
            // With the mouse: on a row, and on the empty grid below the rows (the current row is meant).
            QWidget *cells = j->DBGrid2->viewport();
            const QPoint firstRow = j->DBGrid2->visualRect(j->DBGrid2->model()->index(0, 3)).center();
            // Double-clicking the first row turns its "no" into "ok" and makes it current. A
            // double-click below the last row acts on that current row and turns it back to "no".
            doubleClick(cells, firstRow);
            QCOMPARE(shown(j->DBGrid2, "ok"), (QStringList{"ok", "no"}));
            const QPoint belowRows(firstRow.x(), cells->height() - 10);
            doubleClick(cells, belowRows);
            QCOMPARE(shown(j->DBGrid2, "ok"), (QStringList{"no", "no"}));
            QCOMPARE(j->DBGrid2->dataset()->recNo(), 1);
        });
        QCOMPARE(db->count("select count(*) from accounts_dep.smena where ok='no'"), 2);
    }

    void foremanCannotAccept()
    {
        db->addEntry(ivanov, op, 1, Wednesday, 8, 10, 0, 1, "no");
        AppHarness app(*db);
        // The foreman's double-click leaves the mark as "no".
        app.login(testing::accessCode("foreman"), [&](TForm1 *j) { j->DBGrid2DblClick(); });
        QCOMPARE(db->count("select count(*) from accounts_dep.smena where ok='no'"), 1);
    }

    void emptyListAcceptsNothing()
    {
        AppHarness app(*db);
        // A double-click with no rows must not raise an error.
        app.login(testing::accessCode("full2"), [&](TForm1 *j) { j->DBGrid2DblClick(); });
        QVERIFY(app.dialogs->errors.isEmpty());
    }
};

// QTEST_MAIN supplies main(), which creates the QApplication and runs every private slot of
// TestJournal. The moc include is needed because the Q_OBJECT class sits in this .cpp file.
QTEST_MAIN(TestJournal)
#include "test_journal.moc"

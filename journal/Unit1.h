// Shift journal: the main working window listing one date's entries of one shift; hub of all screens.
#pragma once

#include "AccessRoles.h"
#include "Dataset.h"
#include "Form.h"

#include <functional>
#include <memory>

#include <QStringList>

class QAction;
class QCheckBox;
class QDateEdit;
class QHideEvent;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTimer;
struct EntryContext;

namespace platform {
class ChangeWatch;
class DbGrid;
struct CellStyle;
} // namespace platform

// What the journal needs of the application shell, handed in by the shell so that the journal does not
// depend on it: the login window opened once the connection is up, and the build version guard its timer runs.
struct ShellHooks {
    std::function<void()> openLogin;
    std::function<void()> checkBuild;
};

class TForm1 : public platform::Form {
    Q_OBJECT
public:
    // Creating the journal opens the connection from the command line and creates the login window.
    TForm1(const QStringList &args, ShellHooks shell, QWidget *parent = nullptr);
    ~TForm1() override;

    int CurSmena = 1;
    platform::Dataset *SmenaQuery = nullptr;
    QString AccessCode;
    // The role the server gave the access code's login.
    Role AccessRole = Role::None;
    int BuildDate = 0;
    int BuildTime = 0;

    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4;
    QDateEdit *DateT;
    QCheckBox *CBox1;
    platform::DbGrid *DBGrid2;
    QPushButton *Button1, *Button2, *Button3, *Button8, *Button5, *Button4;
    QMenuBar *MainMenu1;
    QAction *N2, *N1, *N3, *N4, *N6, *N8;
    QAction *N11, *N9, *N13, *N14, *N15;
    QAction *N7, *N10, *N5, *N12;
    QTimer *Timer1;
    // Closed months and the history of changes.
    QPushButton *HistoryButton;
    QAction *CloseMonthAction, *ReopenMonthAction, *ChangeHistoryAction;

    void FormActivate() override;
    void DateTChange();
    void Button8Click();
    void RadioButtonClick(int smena);
    void CBox1Click();
    void DBGrid2DblClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    // "Хоз. работы": the maintenance works of the journal date.
    void Button5Click();
    void N1Click();
    void N3Click();
    void N4Click();
    void N6Click();
    // The report selection, preset to the whole previous month.
    void N10Click();
    // The timesheets: by shifts for the journal's month (N13); piece work (N9), maintenance works (N14) and
    // works at the average piece rate (N15) for today's month.
    void N9Click();
    void N13Click();
    void N14Click();
    void N15Click();
    // "История": the versions of the selected entry.
    void HistoryButtonClick();
    // Closing and reopening the month of the journal date, each after a confirmation naming the month.
    void CloseMonthClick();
    void ReopenMonthClick();
    // The history of changes, preset to the journal date's month.
    void ChangeHistoryClick();
    // "Сводка месяца" of the journal date's month, for the roles that may see it.
    QAction *MonthOverviewAction = nullptr;
    void MonthOverviewClick();
    // Colour of the acceptance column: bold green when accepted, bold red otherwise.
    static platform::CellStyle DBGrid2DrawColumnCell(const platform::Dataset &q, int row, const QString &field);

    // The shift query of CurSmena.
    platform::Dataset &currentShiftQuery() const;

    // Totals of the shown shift under the grid.
    QLabel *TotalsLabel = nullptr;
    // Notes on what a key did not do, at the foot of the window.
    QStatusBar *StatusBar1 = nullptr;
    // Changes other workstations make to the shown date's entries.
    platform::ChangeWatch *JournalChanges = nullptr;
    // "Повторить бригаду": the previous working day's entries of the shift, one by one in the editor.
    QAction *RepeatCrew = nullptr;
    void RepeatCrewClick();
    // Re-reads the shown date after another workstation changed it, keeping the current row and the scroll.
    void keepUpWithOthers();

private:
    void FormCreate(const QStringList &args);
    ShellHooks shell_;
    void buildWindow();
    void buildMenu();
    void reloadShiftQueries();
    QRadioButton *shiftButton(int smena) const;
    void openMonthlyTimesheet(const QString &caption, platform::Dataset &query);
    // What the entry editor is told as it opens: the date, the weekend box, the shift, the re-read of the list.
    EntryContext editorContext();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Whether the journal has been active since the login showed it: only its first activation opens on today.
    bool activeSinceLogin_ = false;

    // Totals, keys, live updates and the crew walk, added to the window the constructor built.
    void addWorkingAids();
    void showTotals();
    // The journal's keys in the grid; true when the key was one of them.
    bool gridKey(const QKeyEvent &key);
    // Whether the role may mark entries accepted (all who see the list but the foreman).
    bool mayAccept() const;
    // The grid's tip: the keys of the role shown.
    void describeKeys();
    // Tells on the status line that the role may not do the action a key or the mouse asked for.
    void noteRefused(const QString &action, const QString &key);
    static constexpr int NoteShownFor = 10000; // ms
};

extern TForm1 *Form1;

// "Сводка месяца" without a window: a month's figures and the series of its charts, summed by the database
// over the month's journal and maintenance entries, with the previous month's figures beside them.
//
// Pay is summed as the program pays it: a journal entry's pay is round((kol_vo - brak) * cena, 2), as the
// journal shows it; maintenance entries (kinds 7777 and 7778) are paid cnt * price, rounded to kopecks per
// worker and kind as the maintenance timesheets round them (per day for the daily line). So every sum of
// money is a whole number of kopecks.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <memory>

enum class Role;

namespace platform {
class Connection;
class Dataset;
} // namespace platform

namespace overview {

// Money in kopecks.
using Kopecks = qint64;

// Shifts 1, 2, 3 and overtime ("Переработка"), the stacks of the hours chart.
constexpr int JournalShifts = 4;

// One day of the month.
struct Day {
    QDate date;
    bool weekend = false;
    std::array<qint64, JournalShifts> shiftHours{}; // journal hours of shifts 1..4
    qint64 maintenanceHours = 0;                    // hours of maintenance entries
    Kopecks pay = 0;                                // journal and maintenance pay of the day
    qint64 finished = 0;                            // good pieces (quantity less rejects) of finished products
    qint64 blanks = 0;                              // and of blanks
};

// A worker's pay of the month: journal entries and maintenance entries.
struct WorkerPay {
    int worker = 0;
    QString name;
    Kopecks pay = 0;
};

// An operation kind's rejects among the quantity produced.
struct KindRejects {
    QString kind;
    qint64 rejects = 0;
    qint64 quantity = 0;
    double percent() const { return quantity ? 100.0 * double(rejects) / double(quantity) : 0; }
};

// The row of figures of a month.
struct Figures {
    int entries = 0;      // journal entries and maintenance entries
    int unaccepted = 0;   // journal entries marked neither "ok" nor "да", as closing a month counts them
    int workers = 0;      // workers with an entry of either kind
    qint64 hours = 0;     // journal and maintenance hours
    Kopecks payFund = 0;  // the sum of the workers' pay
    qint64 rejects = 0;   // journal rejects
    qint64 quantity = 0;  // and the quantity they are among
    double rejectsPercent() const { return quantity ? 100.0 * double(rejects) / double(quantity) : 0; }
};

struct MonthOverview {
    int year = 0;
    int month = 0;
    QList<Day> days;             // every day of the month, in order
    QList<WorkerPay> workers;    // by pay, the largest first
    QList<KindRejects> rejects;  // at most MostRejectedKinds, the largest share first
    Figures figures;
    Figures previous;            // the month before

    // The month's average pay of a worker, rounded to kopecks.
    Kopecks averagePay() const;
    // "Март 2024", and the month before it.
    QString caption() const;
    QString previousCaption() const;
};

// Money as the figures show it: roubles with kopecks in the workstation's way of writing numbers.
QString moneyText(Kopecks amount);

// One figure of the row as it reads: "Фонд оплаты, р.", "123 456,78", "+1 234,50 (+1,0 %)".
struct FigureText {
    QString caption;
    QString value;
    QString change; // against the month before
};
// The row of figures: entries, not accepted, workers, hours, pay fund, rejects.
QList<FigureText> figureTexts(const MonthOverview &overview);

// How many operation kinds the rejects chart shows.
constexpr int MostRejectedKinds = 10;

// The queries a month's overview is read with: each reads the month and the month before at once.
class MonthOverviewQueries {
public:
    explicit MonthOverviewQueries(platform::Connection &connection);
    ~MonthOverviewQueries();
    MonthOverviewQueries(const MonthOverviewQueries &) = delete;
    MonthOverviewQueries &operator=(const MonthOverviewQueries &) = delete;

    // Reads the month; the queries are closed again afterwards.
    MonthOverview read(int year, int month);
    // The queries with the month's parameters set, for a caller that times them.
    QList<platform::Dataset *> prepared(int year, int month);

private:
    struct Queries;
    std::unique_ptr<Queries> q_;
};

} // namespace overview

// Who sees the overview, on screen and from the command line: full access and the reporting role, the roles
// every period report is for.
bool mayOpenMonthOverview(Role role);

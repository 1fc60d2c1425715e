// The timesheets' calendar of a month and how a day cell of the time timesheet is drawn.
#include "DayColumns.h"
#include "MonthTimesheet.h"
#include "Unit19.h"

#include <QApplication>
#include <QTest>

using namespace timesheets;

namespace {

// The weekend rule as the timesheets were first written: w is the weekday of the month's first day,
// Sunday 1 to Saturday 7, and day d is red when (d + w) mod 7 is 1 or 2.
bool weekendByFirstDay(int year, int month, int day)
{
    // Qt numbers Monday 1 to Sunday 7; mod 7 makes Sunday 0, and adding 1 gives Sunday 1 to
    // Saturday 7. March 2024 starts on a Friday (Qt 5), so w is 6, and days 2 and 3 give 8 and 9,
    // remainders 1 and 2, both red.
    const int w = QDate(year, month, 1).dayOfWeek() % 7 + 1;
    return (day + w) % 7 == 1 || (day + w) % 7 == 2;
}

// "W" weekend, "." working day, "-" past the month's end, for days 1 to 31.
QString monthPattern(int year, int month)
{
    QString pattern;
    // Always 31 characters, so months of every length compare against patterns of one width; the
    // days a shorter month lacks come out as '-'.
    for (int day = 1; day <= 31; ++day) {
        switch (dayKind(year, month, day)) {
        case DayKind::Weekend: pattern += 'W'; break;
        case DayKind::Workday: pattern += '.'; break;
        case DayKind::PastEnd: pattern += '-'; break;
        }
    }
    return pattern;
}

// Tries the palette colours the styler uses in this order; any other colour falls back to its hex
// name, so an unexpected colour still shows readably in a failed comparison.
QString colourName(const QColor &c)
{
    if (c == clSilver)
        return "silver";
    if (c == windowText())
        return "text";
    if (c == windowBackground())
        return "window";
    if (c == clMoneyGreen)
        return "green";
    return c.name();
}

// Lists only the style fields that are set, in the order font, weight, background; a bold set to
// false reads "regular", and a style with nothing set gives an empty string.
QString describe(const platform::CellStyle &s)
{
    QStringList parts;
    if (s.foreground)
        parts << "font " + colourName(*s.foreground);
    if (s.bold)
        parts << (*s.bold ? "bold" : "regular");
    if (s.background)
        parts << "on " + colourName(*s.background);
    return parts.join(", ");
}

} // namespace

class TestTimesheetRules : public QObject {
    Q_OBJECT

private slots:
    void knownMonthsHaveTheirWeekendsAndLength_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("pattern");
        // Each pattern has 31 characters, one per day: February 2023 ends in three dashes for days
        // 29 to 31, and April 2024 in one for day 31.
        QTest::newRow("March 2024, from a Friday") << 2024 << 3 << ".WW.....WW.....WW.....WW.....WW";
        QTest::newRow("February 2024, leap") << 2024 << 2 << "..WW.....WW.....WW.....WW....--";
        QTest::newRow("February 2023") << 2023 << 2 << "...WW.....WW.....WW.....WW..---";
        QTest::newRow("April 2024, 30 days") << 2024 << 4 << ".....WW.....WW.....WW.....WW..-";
        QTest::newRow("December 2024, from a Sunday") << 2024 << 12 << "W.....WW.....WW.....WW.....WW..";
        QTest::newRow("September 2029, from a Saturday") << 2029 << 9 << "WW.....WW.....WW.....WW.....WW-";
    }
    void knownMonthsHaveTheirWeekendsAndLength()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QString, pattern);
        QCOMPARE(monthPattern(year, month), pattern);
    }

    // Checks every existing day from 2000 to 2040 against the first-day rule, so dayKind's weekday
    // test agrees with the older arithmetic; days past the end are skipped, since the old rule has
    // no such case.
    void everyMonthFollowsTheFirstDayRule()
    {
        for (int year = 2000; year <= 2040; ++year)
            for (int month = 1; month <= 12; ++month)
                for (int day = 1; day <= QDate(year, month, 1).daysInMonth(); ++day)
                    QCOMPARE(dayKind(year, month, day) == DayKind::Weekend, weekendByFirstDay(year, month, day));
    }

    void aMonthRunsToTheFirstOfTheNext_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("next");
        QTest::newRow("January") << 2024 << 1 << QDate(2024, 1, 1) << QDate(2024, 2, 1);
        QTest::newRow("November") << 2024 << 11 << QDate(2024, 11, 1) << QDate(2024, 12, 1);
        // December is the row where the next month's start rolls over into January of the
        // following year.
        QTest::newRow("December") << 2024 << 12 << QDate(2024, 12, 1) << QDate(2025, 1, 1);
    }
    void aMonthRunsToTheFirstOfTheNext()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QDate, first);
        QFETCH(QDate, next);
        QCOMPARE(monthStart(year, month), first);
        QCOMPARE(nextMonthStart(year, month), next);
    }

    void dayCellsAreDrawnByTheirHours_data()
    {
        QTest::addColumn<QVariant>("hours");
        QTest::addColumn<DayKind>("column");
        QTest::addColumn<QString>("looks");
        // A null QVariant reads as 0 through toInt, so an empty cell must be drawn the same as an
        // explicit 0, as the first two rows expect.
        const QVariant empty;
        QTest::newRow("empty working day") << empty << DayKind::Workday << "font silver";
        QTest::newRow("0 on a working day") << QVariant(0) << DayKind::Workday << "font silver";
        // On a weekend no font colour is set, so the empty string here means the column's own red
        // shows through.
        QTest::newRow("0 on a weekend stays red") << QVariant(0) << DayKind::Weekend << "";
        QTest::newRow("past the month's end, unseen") << empty << DayKind::PastEnd << "font window";
        QTest::newRow("8 on a working day") << QVariant(8) << DayKind::Workday << "font text, bold";
        QTest::newRow("8 on a weekend stays red") << QVariant(8) << DayKind::Weekend << "bold";
        QTest::newRow("9 on green") << QVariant(9) << DayKind::Workday << "bold, on green";
        // More than 8 hours sets no font colour, so a weekend cell keeps its red text on the green
        // background.
        QTest::newRow("12 on a weekend, red on green") << QVariant(12) << DayKind::Weekend << "bold, on green";
        QTest::newRow("7 unchanged") << QVariant(7) << DayKind::Workday << "";
        // Hours from 1 to 7 and anything below 0 fall through every branch and leave the style
        // empty.
        QTest::newRow("negative unchanged") << QVariant(-2) << DayKind::Weekend << "";
    }
    void dayCellsAreDrawnByTheirHours()
    {
        QFETCH(QVariant, hours);
        QFETCH(DayKind, column);
        QFETCH(QString, looks);
        QCOMPARE(describe(TForm19::DBGrid1DrawColumnCell(hours, column)), looks);
    }
};

QTEST_MAIN(TestTimesheetRules)
#include "test_timesheet_rules.moc"

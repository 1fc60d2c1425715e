// Report expressions on their own: fields, functions, texts, aggregates, the printed form of a value.
#include "ReportExpression.h"
#include "ReportRows.h"
#include "ScopedLocale.h"

#include <QTest>

#include <stdexcept>

using namespace platform;
using testing::entries;

class TestReportExpressions : public QObject {
    Q_OBJECT

private slots:
    // entries() supplies the rows. Each case is evaluated on the given row with page number 3,
    // which is why PAGENUMBER prints "3".
    void expressions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("printed");
        QTest::newRow("field") << "fio" << 0 << "Петров";
        QTest::newRow("qualified field") << "q.nom" << 2 << "Щит";
        QTest::newRow("product kind") << "IF(kolvo=10,'Готовая продукция','Заготовки')" << 0 << "Готовая продукция";
        QTest::newRow("other kind") << "IF(kolvo=10,'Готовая продукция','Заготовки')" << 1 << "Заготовки";
        QTest::newRow("primer") << "if(color>0,if(color=1,' (грунт)',' (RAL: '+STR(color)+')'),' ')" << 1 << " (грунт)";
        QTest::newRow("colour number") << "if(color>0,if(color=1,' (грунт)',' (RAL: '+STR(color)+')'),' ')" << 2 << " (RAL: 7)";
        QTest::newRow("no colour") << "if(color>0,if(color=1,' (грунт)',' (RAL: '+STR(color)+')'),' ')" << 0 << " ";
        // Row 3 has an empty color, which fails color>0 and prints the single space.
        QTest::newRow("empty colour") << "if(color>0,if(color=1,' (грунт)',' (RAL: '+STR(color)+')'),' ')" << 3 << " ";
        // On row 3, kolvo 4 plus two empty colours counted as 0 gives 4.
        QTest::newRow("empty counts as 0") << "kolvo+color+color" << 3 << "4";
        // 1.1 + 1.1 prints in its short form "2.2", not the nearest double's longer digits.
        QTest::newRow("sum of decimals") << "summa+summa" << 3 << "2.2";
        QTest::newRow("page number") << "PAGENUMBER" << 0 << "3";
        // A doubled quote inside a text stands for one quote.
        QTest::newRow("quote in a text") << "'О''Брайен'" << 0 << "О'Брайен";
    }
    void expressions()
    {
        QFETCH(QString, expression);
        QFETCH(int, row);
        QFETCH(QString, printed);
        const TableReportSource rows = entries();
        // The fourth argument is the page number that PAGENUMBER reads.
        QCOMPARE(formatReportValue(evaluateReportExpression(expression, rows, row, 3), {}), printed);
    }

    // Cases in order: an unknown field, a field under a qualifier other than the source's, IF with
    // two arguments, an unclosed text, a dangling operator, and an aggregate where aggregates are
    // not allowed.
    void badExpressionsAreRefused()
    {
        const TableReportSource rows = entries();
        for (const char *bad : {"nosuchfield", "other.fio", "IF(kolvo=1,'a')", "'open", "fio +", "sum(kolvo)"})
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, evaluateReportExpression(bad, rows, 0));
    }

    // An aggregate adds up the rows handed to it, whatever row the expression is then read on, and starts
    // again from 0; the expression around it is evaluated on the row read.
    void aggregatesAddUpTheRowsHandedToThem()
    {
        // Rows 0 and 1 give summa 12.5 + 0.125 and kolvo 10 + 5, so 27.625 in all, while fio is
        // read on row 3 (Sidorov). After reset, row 3 alone gives 1.1 + 4 = 5.1.
        const TableReportSource rows = entries();
        ReportExpression total("'Итого ' + fio + ': ' + STR(sum(summa) + sum(kolvo))", rows,
                               ReportExpression::Aggregates::Allowed);
        QVERIFY(total.hasAggregates());
        for (int row : {0, 1})
            total.accumulate(row, 1);
        QCOMPARE(total.value(3, 1).toString(), QString("Итого Сидоров: 27.625"));
        total.reset();
        total.accumulate(3, 1);
        QCOMPARE(total.value(3, 1).toString(), QString("Итого Сидоров: 5.1"));
        QVERIFY(!ReportExpression("kolvo", rows, ReportExpression::Aggregates::Allowed).hasAggregates());
    }

    // Rounding is half-up on the decimal digits as written. 2.675 and 0.125 round up even though
    // the double for 2.675 lies just below it; -0.001 rounds to zero with no minus sign; an empty
    // value prints nothing; text passes through unchanged.
    void masks_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("printed");
        QTest::newRow("two decimals") << QVariant(12) << "#0.00" << "12.00";
        QTest::newRow("half up, not the double below it") << QVariant(2.675) << "#0.00" << "2.68";
        QTest::newRow("half of the last place") << QVariant(0.125) << "#0.00" << "0.13";
        QTest::newRow("three decimals") << QVariant(44.4444) << "#0.000" << "44.444";
        QTest::newRow("carry into the integer") << QVariant(9.9996) << "#0.000" << "10.000";
        QTest::newRow("integer digit kept") << QVariant(0.5) << "#0.00" << "0.50";
        QTest::newRow("no decimals") << QVariant(2.5) << "#0" << "3";
        QTest::newRow("negative") << QVariant(-1.005) << "#0.00" << "-1.01";
        QTest::newRow("no negative zero") << QVariant(-0.001) << "#0.00" << "0.00";
        QTest::newRow("decimal as text") << QVariant(QString("12.5")) << "#0.00" << "12.50";
        QTest::newRow("empty") << QVariant() << "#0.00" << "";
        QTest::newRow("default form of a sum") << QVariant(0.1 + 0.2) << "" << "0.3";
        QTest::newRow("default form of an integer") << QVariant(40.0) << "" << "40";
        QTest::newRow("text") << QVariant(QString("Щит")) << "#0.00" << "Щит";
    }
    void masks()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, mask);
        QFETCH(QString, printed);
        QCOMPARE(formatReportValue(value, mask), printed);
    }

    // Under the Russian locale the decimal separator is a comma and no group separator is added,
    // so 1234.5 prints as "1234,5".
    void decimalSeparatorIsTheWorkstations()
    {
        const testing::ScopedLocale russian(testing::RussianLocale);
        const QString two = formatReportValue(2.5, "#0.00");
        const QString plain = formatReportValue(1234.5, {});
        QCOMPARE(two, QString("2,50"));
        QCOMPARE(plain, QString("1234,5"));
    }
};

QTEST_MAIN(TestReportExpressions)
#include "test_report_expressions.moc"

// Number rules of the entry editor: rounding, price text, the painting rule and column limits.
#include "EntryRules.h"
#include "ScopedLocale.h"

#include <QDate>
#include <QTest>

using namespace EntryRules;

class TestEntryRules : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a double with the exact text priceText must give. The two "half" rows expect
    // a tie at the fifth place to go to an even fourth digit: 0.00125 gives 0.0012, and 0.00135
    // gives 0.0014.
    void priceIsRoundedToFourPlacesHalvesToEven_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("text");
        QTest::newRow("12.345678") << 12.345678 << "12.3457";
        // A whole value loses its point and trailing zeros, so 40.0 prints as "40".
        QTest::newRow("whole") << 40.0 << "40";
        QTest::newRow("half down to even") << 0.00125 << "0.0012";
        QTest::newRow("half up to even") << 0.00135 << "0.0014";
        // 3 × 12.345678 = 37.037034, which rounds to 37.0370 at four places; the trailing zero is
        // dropped, so the text is "37.037".
        QTest::newRow("three times the norm") << 3 * 12.345678 << "37.037";
        // The product of these floating factors need not come out exactly 6, but rounding to four
        // places must still print a plain "6".
        QTest::newRow("weekend shift 3") << 2.5 * 2.0 * 1.2 << "6";
        QTest::newRow("zero") << 0.0 << "0";
    }
    void priceIsRoundedToFourPlacesHalvesToEven()
    {
        QFETCH(double, price);
        QFETCH(QString, text);
        QCOMPARE(priceText(price), text);
    }

    // displayNumber takes its decimal separator from the current locale, while priceText keeps a
    // point under any locale.
    void priceBoxesUseTheWorkstationSeparator()
    {
        {
            // The inner braces end the Russian locale's scope before the C locale below is set.
            const testing::ScopedLocale russian(testing::RussianLocale);
            // The same rounded 37.037 is shown with a comma under this locale.
            QCOMPARE(displayNumber(round4(3 * 12.345678)), QString("37,037"));
            // Even under this locale, priceText still writes a point.
            QCOMPARE(priceText(12.345678), QString("12.3457"));
        }
        const testing::ScopedLocale c(QLocale::c());
        QCOMPARE(displayNumber(round4(3 * 12.345678)), QString("37.037"));
    }

    // The journal's weekend box speaks for the journal's own date only; other dates go by the day of the week.
    void weekendFollowsTheEntrysDate_data()
    {
        QTest::addColumn<QDate>("journal");
        QTest::addColumn<QDate>("entry");
        QTest::addColumn<bool>("box");
        QTest::addColumn<bool>("weekend");
        // In March 2024, the 8th is a Friday, the 9th a Saturday, the 10th a Sunday and the 6th a
        // Wednesday.
        const QDate friday(2024, 3, 8), saturday(2024, 3, 9), sunday(2024, 3, 10), wednesday(2024, 3, 6);
        // The box is ticked but the entry's date differs from the journal's, so the box is ignored
        // and Friday counts as a weekday.
        QTest::newRow("Saturday journal, Friday entry") << saturday << friday << true << false;
        QTest::newRow("Saturday journal, Saturday entry") << saturday << saturday << true << true;
        // On the journal's own date, the unticked box overrules the Saturday.
        QTest::newRow("Saturday journal, box unticked by hand") << saturday << saturday << false << false;
        QTest::newRow("Saturday journal, Sunday entry") << saturday << sunday << true << true;
        // On the journal's own date, a ticked box makes a weekday a weekend.
        QTest::newRow("Wednesday holiday ticked by hand") << wednesday << wednesday << true << true;
        QTest::newRow("Wednesday holiday, Friday entry") << wednesday << friday << true << false;
        // For another date the unticked box does not apply, and Sunday is a weekend by its day of
        // the week.
        QTest::newRow("Wednesday journal, Sunday entry") << wednesday << sunday << false << true;
        QTest::newRow("Wednesday journal and entry") << wednesday << wednesday << false << false;
    }
    void weekendFollowsTheEntrysDate()
    {
        QFETCH(QDate, journal);
        QFETCH(QDate, entry);
        QFETCH(bool, box);
        QFETCH(bool, weekend);
        QCOMPARE(EntryRules::weekendEntry(journal, entry, box), weekend);
    }

    // Going by these rows, the painting word is matched without regard to case, inside a longer
    // word and in any part of the description, the mark included.
    void paintingOperations_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("painting");
        QTest::newRow("upper") << "Щит; КРАСКА распыл; Готовая продукция" << true;
        QTest::newRow("inside a word, lower case") << "Щит; покраска; Заготовки" << true;
        QTest::newRow("in the mark") << "Краска-1; Строжка; Заготовки" << true;
        QTest::newRow("none") << "Вагонка; Строжка; Готовая продукция" << false;
    }
    void paintingOperations()
    {
        QFETCH(QString, description);
        QFETCH(bool, painting);
        QCOMPARE(isPainting(description), painting);
    }

    // The field column is an index into the four NumberFields built in the test below, in that
    // order.
    void numbersBeyondTheirColumns_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("refused");
        // Quantity accepts up to 2147483647, the largest 32-bit signed integer, and refuses one
        // more.
        QTest::newRow("quantity fits") << 0 << "2147483647" << false;
        QTest::newRow("quantity too big") << 0 << "2147483648" << true;
        // Digits too long for any integer type must still be refused.
        QTest::newRow("quantity absurd") << 0 << "99999999999999999999999" << true;
        // Rejects stop at 32767, the largest 16-bit signed integer.
        QTest::newRow("rejects fit") << 1 << "32767" << false;
        QTest::newRow("rejects too big") << 1 << "32768" << true;
        // Hours accept 24 and refuse 25.
        QTest::newRow("a whole day") << 2 << "24" << false;
        QTest::newRow("more than a day") << 2 << "25" << true;
        QTest::newRow("colour too big") << 3 << "4294967296" << true;
        // Empty text gives no message, so a blank field is left to the required-field check.
        QTest::newRow("empty is for the required check") << 3 << "" << false;
    }
    void numbersBeyondTheirColumns()
    {
        QFETCH(int, field);
        QFETCH(QString, digits);
        QFETCH(bool, refused);
        // The order of this array must match the field indices used in the data rows.
        const NumberField *fields[] = {&Quantity, &Rejects, &Hours, &Colour};
        const auto message = outOfRange(*fields[field], digits);
        QCOMPARE(message.has_value(), refused);
        // A refusal message has to name the field by its caption.
        if (refused)
            QVERIFY(message->contains(fields[field]->caption));
    }
};

QTEST_MAIN(TestEntryRules)
#include "test_entry_rules.moc"

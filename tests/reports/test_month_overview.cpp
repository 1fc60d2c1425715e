// "Сводка месяца" without a window: every figure and every series of its charts equals the database's own
// sum over the journal and maintenance entries, on a small March whose figures are also worked out by hand.
#include "MonthOverview.h"
#include "ScopedLocale.h"
#include "TestDatabase.h"
#include "Unit6.h"

#include <QTest>

#include <QMap>

#include <functional>

using namespace overview;
using namespace testing;

namespace {

const QString March = "s.data >= '2024-03-01' and s.data < '2024-04-01'";
const QString February = "s.data >= '2024-02-01' and s.data < '2024-03-01'";
const QString MarchWorks = "f.d_date >= '2024-03-01' and f.d_date < '2024-04-01' and f.id_o in (7777, 7778)";
const QString FebruaryWorks = "f.d_date >= '2024-02-01' and f.d_date < '2024-03-01' and f.id_o in (7777, 7778)";

// Each worker's pay of a period by the program's rules, a statement of the test's own: journal entries rounded
// one by one, maintenance entries per worker and kind as their timesheets round them.
QString workersPaySql(const QString &journal, const QString &works)
{
    return QString("select worker, sum(pay) as pay from ("
                   "select w_id as worker, round((kol_vo - brak) * cena::numeric, 2) as pay from accounts_dep.smena s "
                   "where %1 "
                   "union all select id_p::integer, round(sum(cnt * price), 2) from accounts_dep.fatigue f where %2 "
                   "group by id_p, id_o) p group by worker")
        .arg(journal, works);
}

qint64 figureNamed(const QString &name, const Figures &f)
{
    const QMap<QString, qint64> figures{{"entries", f.entries},   {"not accepted", f.unaccepted},
                                        {"workers", f.workers},   {"hours", f.hours},
                                        {"pay fund, kopecks", f.payFund}, {"rejects", f.rejects},
                                        {"quantity", f.quantity}};
    return figures.value(name, -1);
}

} // namespace

class TestMonthOverview : public QObject {
    Q_OBJECT

    const ScopedLocale keptLocale;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TDataModule6> dm;
    int abramov = 0, borisov = 0, ershov = 0;

    MonthOverview read(int year, int month) { return MonthOverviewQueries(dm->ADO_DB).read(year, month); }

    qint64 sum(const QString &sql) const { return db->scalar(sql).toLongLong(); }
    qint64 kopecks(const QString &sql) const { return sum("select (coalesce((" + sql + "), 0) * 100)::bigint"); }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // March 2024 (1st a Friday), a February and an April entry around it.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        dm = db->connectedDataModule();
        abramov = db->addWorker("Абрамов Андрей Андреевич");
        borisov = db->addWorker("Борисов Борис Борисович");
        ershov = db->addWorker("Ершов Егор Егорович");
        const int planing = db->addOperation("Вагонка 12х96", "Строжка", 1.5);
        const int cutting = db->addOperation("Щит 18х600", "Раскрой", 0.3333);
        const int painting = db->addOperation("Дверь ДГ", "Покраска", 2.25);
        db->exec(QString("update accounts_dep.oper set naimen = 1 where id = %1").arg(cutting));
        db->addEntry(abramov, planing, 1, QDate(2024, 3, 1), 8, 10, 1, 1.5, "ok");      // 13.50
        db->addEntry(abramov, cutting, 2, QDate(2024, 3, 1), 2, 3, 0, 0.3333, "no");    // 0.9999: 1.00
        db->addEntry(borisov, cutting, 4, QDate(2024, 3, 2), 3, 3, 0, 0.3333, "да");    // 1.00, on a Saturday
        db->addEntry(borisov, painting, 3, QDate(2024, 3, 31), 6, 20, 4, 2.25, QString()); // 36.00, never listed
        db->addEntry(borisov, planing, 1, QDate(2024, 3, 15), 4, 3, 0, 1.005, "no");    // 3.015: 3.02
        db->addEntry(abramov, planing, 1, QDate(2024, 4, 1), 8, 50, 0, 1.5);            // the month after
        db->addEntry(abramov, planing, 1, QDate(2024, 2, 29), 8, 10, 0, 1.5);           // February: 15.00
        db->addEntry(borisov, cutting, 2, QDate(2024, 2, 1), 1, 6, 1, 0.3333, "ok");    // 1.6665: 1.67
        // Ershov's two works of kind 7777 come to 600.50 as the timesheet sums them (600.51 entry by entry).
        db->addMaintenance(ershov, 7777, 1101, QDate(2024, 3, 4), 3, 150.125);
        db->addMaintenance(ershov, 7777, 1101, QDate(2024, 3, 5), 1, 150.125);
        db->addMaintenance(abramov, 7778, 1101, QDate(2024, 3, 1), 2, 200);
        db->addMaintenance(ershov, 7777, 1101, QDate(2024, 2, 10), 2, 100);
        db->addMaintenance(ershov, 7777, 1101, QDate(2024, 4, 1), 2, 100);
    }
    void cleanup()
    {
        dm.reset();
        db.reset();
    }

    // The row of figures of the month and of the month before: the overview's, the database's sums written
    // apart, and the hand's.
    void figuresAreTheDatabasesSums_data()
    {
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("marchSql");
        QTest::addColumn<QString>("februarySql");
        QTest::addColumn<qint64>("march");
        QTest::addColumn<qint64>("february");
        const auto both = [](const QString &journal, const QString &works) {
            return QString("select (select count(*) from accounts_dep.smena s where %1) + "
                           "(select count(*) from accounts_dep.fatigue f where %2)")
                .arg(journal, works);
        };
        QTest::newRow("entries") << QString("entries") << both(March, MarchWorks)
                                 << both(February, FebruaryWorks) << qint64(8) << qint64(3);
        const QString unaccepted = "select count(*) from accounts_dep.smena s where %1 and ok not in ('ok', 'да')";
        QTest::newRow("not accepted") << QString("not accepted") << unaccepted.arg(March)
                                      << unaccepted.arg(February) << qint64(2) << qint64(1);
        const QString workers = "select count(*) from (" + workersPaySql("%1", "%2") + ") w";
        QTest::newRow("workers") << QString("workers") << workers.arg(March, MarchWorks)
                                 << workers.arg(February, FebruaryWorks) << qint64(3) << qint64(3);
        const QString hours = "select (select coalesce(sum(time), 0) from accounts_dep.smena s where %1) + "
                              "(select coalesce(sum(cnt), 0) from accounts_dep.fatigue f where %2)";
        QTest::newRow("hours") << QString("hours") << hours.arg(March, MarchWorks)
                               << hours.arg(February, FebruaryWorks) << qint64(29) << qint64(11);
        const QString fund = "select (sum(pay) * 100)::bigint from (" + workersPaySql("%1", "%2") + ") w";
        QTest::newRow("pay fund, kopecks") << QString("pay fund, kopecks") << fund.arg(March, MarchWorks)
                                           << fund.arg(February, FebruaryWorks) << qint64(105502) << qint64(21667);
        const QString rejects = "select sum(brak) from accounts_dep.smena s where %1";
        QTest::newRow("rejects") << QString("rejects") << rejects.arg(March)
                                 << rejects.arg(February) << qint64(5) << qint64(1);
        const QString quantity = "select sum(kol_vo) from accounts_dep.smena s where %1";
        QTest::newRow("quantity") << QString("quantity") << quantity.arg(March)
                                  << quantity.arg(February) << qint64(39) << qint64(16);
    }
    void figuresAreTheDatabasesSums()
    {
        QFETCH(QString, figure);
        QFETCH(QString, marchSql);
        QFETCH(QString, februarySql);
        QFETCH(qint64, march);
        QFETCH(qint64, february);
        const MonthOverview o = read(2024, 3);
        QCOMPARE(figureNamed(figure, o.figures), sum(marchSql));
        QCOMPARE(figureNamed(figure, o.previous), sum(februarySql));
        QCOMPARE(figureNamed(figure, o.figures), march);
        QCOMPARE(figureNamed(figure, o.previous), february);
    }

    // Every day of March in the charts: hours of each shift and of maintenance works, the day's pay, good pieces
    // of finished products and of blanks, and the weekend marks.
    void daySeriesAreTheDatabasesSums()
    {
        const MonthOverview o = read(2024, 3);
        QCOMPARE(o.days.size(), 31);
        auto series = [&o](const std::function<QString(const Day &)> &value) {
            QStringList values;
            for (const Day &d : o.days)
                values << value(d);
            return values.join(',');
        };
        // One value a day of March, 0 for a day without entries.
        auto perDay = [this](const QString &value) {
            return db
                ->scalar("select string_agg(coalesce((" + value + "), 0)::text, ',' order by d) from "
                         "generate_series(date '2024-03-01', date '2024-03-31', interval '1 day') d")
                .toString();
        };
        for (int k = 1; k <= JournalShifts; ++k)
            QCOMPARE(series([k](const Day &d) { return QString::number(d.shiftHours[k - 1]); }),
                     perDay(QString("select sum(time) from accounts_dep.smena where data = d and smena = %1").arg(k)));
        QCOMPARE(series([](const Day &d) { return QString::number(d.maintenanceHours); }),
                 perDay("select sum(cnt) from accounts_dep.fatigue where d_date = d and id_o in (7777, 7778)"));
        QCOMPARE(series([](const Day &d) { return QString::number(d.pay); }),
                 perDay("select (100 * ((select coalesce(sum(round((kol_vo - brak) * cena::numeric, 2)), 0) from "
                        "accounts_dep.smena where data = d) + (select round(coalesce(sum(cnt * price), 0), 2) from "
                        "accounts_dep.fatigue where d_date = d and id_o in (7777, 7778))))::bigint"));
        const QString pieces = "select sum(s.kol_vo - s.brak) from accounts_dep.smena s join accounts_dep.oper o on "
                               "o.id = s.o_id where s.data = d and o.naimen %1 0";
        QCOMPARE(series([](const Day &d) { return QString::number(d.finished); }), perDay(pieces.arg("=")));
        QCOMPARE(series([](const Day &d) { return QString::number(d.blanks); }), perDay(pieces.arg("<>")));
        QCOMPARE(series([](const Day &d) { return QString::number(d.weekend); }),
                 perDay("select (extract(isodow from d) >= 6)::int"));

        // By hand: the 1st (both shifts and the average-rate work), a Saturday, the two works of the 4th and 5th.
        const Day &first = o.days[0];
        QCOMPARE(first.shiftHours, (std::array<qint64, 4>{8, 2, 0, 0}));
        QCOMPARE(first.maintenanceHours, qint64(2));
        QCOMPARE(first.pay, Kopecks(41450));
        QCOMPARE(first.finished, qint64(9));
        QCOMPARE(first.blanks, qint64(3));
        QVERIFY(!first.weekend && o.days[1].weekend && o.days[30].weekend);
        QCOMPARE(o.days[1].shiftHours[3], qint64(3));
        QCOMPARE(o.days[3].pay + o.days[4].pay, Kopecks(45038 + 15013));
    }

    // Pay per worker, the largest first, is each worker's pay by the program's rules; the average is the fund
    // shared out.
    void workersPayIsTheDatabasesSum()
    {
        const MonthOverview o = read(2024, 3);
        QStringList shown;
        for (const WorkerPay &w : o.workers)
            shown << QString("%1 %2 %3").arg(w.worker).arg(w.name).arg(w.pay);
        const QString summed =
            db->scalar("select string_agg(concat_ws(' ', w.worker, p.s_caption, (w.pay * 100)::bigint), ',' order by "
                       "w.pay desc) from (" +
                       workersPaySql(March, MarchWorks) + ") w join cmn_contractor.person p on p.id = w.worker")
                .toString();
        QCOMPARE(shown.join(','), summed);
        QCOMPARE(shown, (QStringList{QString("%1 Ершов Егор Егорович 60050").arg(ershov),
                                     QString("%1 Абрамов Андрей Андреевич 41450").arg(abramov),
                                     QString("%1 Борисов Борис Борисович 4002").arg(borisov)}));
        QCOMPARE(o.averagePay(), Kopecks(35167)); // 1055.02 / 3 = 351.673
    }

    // The operation kinds with rejects, the largest share first, at most ten; kinds without rejects are left out.
    void theTenKindsWithTheLargestShareOfRejects()
    {
        QCOMPARE(o().rejects.size(), 2);
        QCOMPARE(o().rejects[0].kind, QString("Покраска"));
        QCOMPARE(o().rejects[0].rejects, qint64(4));
        QCOMPARE(o().rejects[0].quantity, qint64(20));
        QCOMPARE(o().rejects[1].kind, QString("Строжка")); // 1 of 13
        QCOMPARE(o().rejects[1].quantity, qint64(13));

        // Twelve kinds more, kind N with N rejects among 200 pieces: the ten largest shares remain.
        db->exec("insert into accounts_dep.vid_oper(id, vid) select 900 + n, 'Вид ' || n from generate_series(1, 12) n");
        db->exec("insert into accounts_dep.oper(id, vid, naimen, i_id, cena_new) select 900 + n, 900 + n, 0, i_id, 0 "
                 "from generate_series(1, 12) n, (select i_id from accounts_dep.oper limit 1) p");
        db->exec("insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, time, ok) select " +
                 QString::number(abramov) +
                 ", i_id, id, 1, 200, id - 900, '2024-03-20', 1, 0, 'no' from accounts_dep.oper where id > 900");
        const MonthOverview o = read(2024, 3);
        QStringList shown;
        for (const KindRejects &k : o.rejects)
            shown << QString("%1 %2/%3").arg(k.kind).arg(k.rejects).arg(k.quantity);
        const QString summed = db->scalar("select string_agg(concat(vid, ' ', r, '/', q), ',' order by r::numeric / q "
                                          "desc) from (select v.vid, sum(s.brak) r, sum(s.kol_vo) q from "
                                          "accounts_dep.smena s join accounts_dep.oper o on o.id = s.o_id join "
                                          "accounts_dep.vid_oper v on v.id = o.vid where " +
                                          March + " group by v.vid having sum(s.brak) > 0 order by sum(s.brak)::numeric / "
                                                  "sum(s.kol_vo) desc limit 10) k")
                                      .toString();
        QCOMPARE(shown.join(','), summed);
        QCOMPARE(shown.size(), MostRejectedKinds);
        QCOMPARE(shown.first(), QString("Покраска 4/20"));
        QCOMPARE(shown.last(), QString("Вид 5 5/200"));
    }

    // January's month before is December of the year before; the 1st of February is not January's.
    void januaryIsComparedWithDecember()
    {
        db->addEntry(abramov, db->addOperation("Брусок", "Торцовка", 2), 1, QDate(2023, 12, 31), 5, 4, 0, 2);
        db->addEntry(borisov, db->addOperation("Рейка", "Шлифовка", 1), 1, QDate(2024, 1, 31), 7, 3, 0, 1);
        const MonthOverview o = read(2024, 1);
        QCOMPARE(o.caption(), QString("Январь 2024"));
        QCOMPARE(o.previousCaption(), QString("Декабрь 2023"));
        QCOMPARE(o.figures.entries, 1);
        QCOMPARE(o.figures.hours, qint64(7));
        QCOMPARE(o.previous.entries, 1);
        QCOMPARE(o.previous.payFund, Kopecks(800));
        QCOMPARE(o.days.size(), 31);
        QCOMPARE(o.days[30].shiftHours[0], qint64(7));
    }

    // The row of figures as it reads: counts and money with their change against the month before.
    void figuresReadWithTheirChange()
    {
        QStringList texts;
        for (const FigureText &t : figureTexts(o()))
            texts << t.caption + ": " + t.value + " (" + t.change + ")";
        QCOMPARE(texts, (QStringList{"Записей: 8 (+5 (+166.7 %))", "Не принято: 2 (+1 (+100.0 %))",
                                     "Рабочих: 3 (без изменений)", "Часов: 29 (+18 (+163.6 %))",
                                     "Фонд оплаты, р.: 1055.02 (+838.35 (+386.9 %))", "Брак: 12.82 % (+6.57 п.п.)"}));
        // A month without entries after one with some.
        const MonthOverview april = read(2024, 5);
        QCOMPARE(figureTexts(april)[4].change, QString("-275.00 (-100.0 %)"));
    }

private:
    MonthOverview o() { return read(2024, 3); }
};

QTEST_GUILESS_MAIN(TestMonthOverview)
#include "test_month_overview.moc"

// The data module: its named queries on the real schema and their texts, CheckExists and FixDecimal.
#include "Connection.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "SchemaMigrations.h"
#include "TimesheetQueries.h"
#include "Unit6.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace platform;
using namespace testing;

// Each test works on a fresh database and a data module connected to it.
class TestDataModule : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TDataModule6> dm;

private slots:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        dm = db->connectedDataModule();
    }
    void cleanup()
    {
        // The module goes before the database it is connected to.
        dm.reset();
        db.reset();
    }

    // On a real ERP database persons belong to the ERP and their ids overlap worker ids. The schema's
    // migrations leave every ERP person alone, whatever happens to the workers.
    void deployableSchemaLeavesTheErpPersonsAlone()
    {
        TestDatabase erp("template0");
        // The ERP's own relations, as the stand-in makes them, but none of the stand-in's keeping in step.
        QFile standIn(QDir(STANDIN_DIR).filePath("01_erp_standin.sql"));
        QVERIFY(standIn.open(QIODevice::ReadOnly));
        erp.exec(QString::fromUtf8(standIn.readAll()));
        // Every migration, in the order all() gives, runs on this ERP-like database as a
        // deployment would.
        for (const SchemaMigrations::Migration &m : SchemaMigrations::all())
            erp.exec(m.sql);
        // The ERP person 41 shares its id with the worker inserted next; that worker is then
        // renamed and deleted, and a worker 42 with no ERP counterpart is added in between.
        erp.exec("insert into cmn_contractor.person(id, s_caption, s_code) values (41, 'ООО «Контрагент»', '41')");
        erp.exec("insert into accounts_dep.person(id, fio) values (41, 'Сидоров С.С.')");
        erp.exec("insert into accounts_dep.person(id, fio) values (42, 'Орлов О.О.')");
        erp.exec("update accounts_dep.person set fio='Сидоров Семён Семёнович' where id=41");
        erp.exec("delete from accounts_dep.person where id=41");
        // The single ERP row must come out exactly as inserted: an extra row, a changed caption or
        // a deletion all change this joined text.
        QCOMPARE(erp.scalar("select string_agg(concat_ws('/', id, s_caption, s_code), ' ') from cmn_contractor.person")
                     .toString(),
                 QString("41/ООО «Контрагент»/41"));
    }

    void everyNamedQueryOpensOnTheSchema()
    {
        // Each named dataset must open against the deployed schema.
        for (Dataset *q : {&dm->Workers, &dm->Izdel, &dm->Vid_oper, &dm->Oper}) {
            q->open();
            QVERIFY(q->isOpen());
        }
        QVERIFY(dm->Vid_oper.recordCount() >= 2); // the two maintenance kinds
        // Shift queries 1 to 4 open with only their date set; the fresh database has no journal
        // entries, so each comes back empty.
        for (int n = 1; n <= 4; ++n) {
            Dataset &q = dm->shiftQuery(n);
            q.setParam("data", QDate(2024, 3, 5));
            q.open();
            QVERIFY(q.isEmpty());
        }
        // The shift datasets carry a preset ok parameter: 'ok' for the first, 'ta' for the fourth.
        QCOMPARE(dm->Smena1.params().get("ok").toString(), QString("ok"));
        QCOMPARE(dm->Smena4.params().get("ok").toString(), QString("ta"));
    }

    // The timesheet queries are made from one template; what they are is the texts every workstation runs,
    // to the letter (the trailing spaces of some lines too).
    void timesheetQueriesAreTheirTexts_data()
    {
        // Raw strings keep the line breaks and the trailing spaces after "fio,", "summ,",
        // "h_tabel.*" and the group by line inside the comparison. The hours total is written out
        // four times, and the average price is 0 when that total is 0, so the division never meets
        // a zero divisor.
        const QString shift1 = R"(select person.s_caption fio, 
(coalesce(d1,0)+coalesce(d2,0)+coalesce(d3,0)+coalesce(d4,0)+coalesce(d5,0)+coalesce(d6,0)+coalesce(d7,0)+coalesce(d8,0)+coalesce(d9,0)+coalesce(d10,0)+
coalesce(d11,0)+coalesce(d12,0)+coalesce(d13,0)+coalesce(d14,0)+coalesce(d15,0)+coalesce(d16,0)+coalesce(d17,0)+coalesce(d18,0)+coalesce(d19,0)+coalesce(d20,0)+
coalesce(d21,0)+coalesce(d22,0)+coalesce(d23,0)+coalesce(d24,0)+coalesce(d25,0)+coalesce(d26,0)+coalesce(d27,0)+coalesce(d28,0)+coalesce(d29,0)+coalesce(d30,0)+
coalesce(d31,0)) as summ, 
case when (coalesce(d1,0)+coalesce(d2,0)+coalesce(d3,0)+coalesce(d4,0)+coalesce(d5,0)+coalesce(d6,0)+coalesce(d7,0)+coalesce(d8,0)+coalesce(d9,0)+coalesce(d10,0)+
coalesce(d11,0)+coalesce(d12,0)+coalesce(d13,0)+coalesce(d14,0)+coalesce(d15,0)+coalesce(d16,0)+coalesce(d17,0)+coalesce(d18,0)+coalesce(d19,0)+coalesce(d20,0)+
coalesce(d21,0)+coalesce(d22,0)+coalesce(d23,0)+coalesce(d24,0)+coalesce(d25,0)+coalesce(d26,0)+coalesce(d27,0)+coalesce(d28,0)+coalesce(d29,0)+coalesce(d30,0)+
coalesce(d31,0))=0 then 0 else
(sum(s.cena*(kol_vo-brak))/(coalesce(d1,0)+coalesce(d2,0)+coalesce(d3,0)+coalesce(d4,0)+coalesce(d5,0)+coalesce(d6,0)+coalesce(d7,0)+coalesce(d8,0)+coalesce(d9,0)+coalesce(d10,0)+
coalesce(d11,0)+coalesce(d12,0)+coalesce(d13,0)+coalesce(d14,0)+coalesce(d15,0)+coalesce(d16,0)+coalesce(d17,0)+coalesce(d18,0)+coalesce(d19,0)+coalesce(d20,0)+
coalesce(d21,0)+coalesce(d22,0)+coalesce(d23,0)+coalesce(d24,0)+coalesce(d25,0)+coalesce(d26,0)+coalesce(d27,0)+coalesce(d28,0)+coalesce(d29,0)+coalesce(d30,0)+
coalesce(d31,0))) end ::numeric(15,2) as average_price, sum(s.cena*(kol_vo-brak))::numeric(15,2) as cena_all,
h_tabel.* 
from accounts_dep.h_tabel, cmn_contractor.person, accounts_dep.smena s where 
h_tabel.w_id=person.s_code::integer and h_tabel.smena=1 and month=:mnth and s.w_id = h_tabel.w_id and
h_tabel.year=:yea and s.data >=:date1 and s.data <:date2
group by person.s_caption,h_tabel.w_id,h_tabel.month,h_tabel.year,h_tabel.smena,h_tabel.id 
order by fio)";
        // Each of the three correlated subqueries has its own pair of date parameters, the odd one
        // the exclusive upper bound and the even one the inclusive lower bound; only rows of
        // i_type 0 are listed.
        const QString pieceWork = R"(select p.s_caption fio, p.id,h.i_type,
(select sum(s.time) from accounts_dep.smena s where s.data<:d_date1 and s.data>=:d_date2 and s.w_id=p.id) i_time,
(select sum((s.kol_vo-s.brak)*s.cena)::numeric(15,2)from accounts_dep.smena s where s.data<:d_date3 and s.data>=:d_date4 and s.w_id=p.id) f_price,
(select case when coalesce(sum(s.time),0)::numeric(15,2)=0 then 0 else coalesce(sum((s.kol_vo-s.brak)*s.cena)/sum(time),0)::numeric(15,2) end from accounts_dep.smena s where s.data<:d_date5 and s.data>=:d_date6 and s.w_id=p.id) average_price,
sum(coalesce(h.d1,0)) d1,sum(coalesce(h.d2,0)) d2,sum(coalesce(h.d3,0)) d3,sum(coalesce(h.d4,0)) d4,sum(coalesce(h.d5,0)) d5,
sum(coalesce(h.d6,0)) d6,sum(coalesce(h.d7,0)) d7,sum(coalesce(h.d8,0)) d8,sum(coalesce(h.d9,0)) d9,sum(coalesce(h.d10,0)) d10,
sum(coalesce(h.d11,0)) d11,sum(coalesce(h.d12,0)) d12,sum(coalesce(h.d13,0)) d13,sum(coalesce(h.d14,0)) d14,sum(coalesce(h.d15,0)) d15,
sum(coalesce(h.d16,0)) d16,sum(coalesce(h.d17,0)) d17,sum(coalesce(h.d18,0)) d18,sum(coalesce(h.d19,0)) d19,sum(coalesce(h.d20,0)) d20,
sum(coalesce(h.d21,0)) d21,sum(coalesce(h.d22,0)) d22,sum(coalesce(h.d23,0)) d23,sum(coalesce(h.d24,0)) d24,sum(coalesce(h.d25,0)) d25,
sum(coalesce(h.d26,0)) d26,sum(coalesce(h.d27,0)) d27,sum(coalesce(h.d28,0)) d28,sum(coalesce(h.d29,0)) d29,sum(coalesce(h.d30,0)) d30,sum(coalesce(h.d31,0)) d31
from  cmn_contractor.person p, accounts_dep.h_tabel h
where h.year=:i_year and h.month=:i_month and h.w_id=p.id and i_type=0
group by p.id, p.s_caption, h.i_type
order by fio)";
        // The same shape over fatigue rows of operation 7777, averaging price over counts rather
        // than hours; here the i_type test sits in parentheses.
        const QString maintenance = R"(select p.s_caption fio, p.id,h.i_type,
(select sum(f.cnt) from accounts_dep.fatigue f where f.d_date<:d_date1 and f.d_date>=:d_date2 and f.id_p=p.id and f.id_o=7777) i_time,
(select sum(f.cnt*f.price)::numeric(15,2) from accounts_dep.fatigue f where f.d_date<:d_date3 and f.d_date>=:d_date4 and f.id_p=p.id and f.id_o=7777) f_price,
(select case when coalesce(sum(f.cnt),0)::numeric(15,2)=0 then 0 else coalesce(sum((f.cnt*f.price))/sum(f.cnt),0)::numeric(15,2) end 
from accounts_dep.fatigue f where f.d_date<:d_date5 and f.d_date>=:d_date6 and f.id_p=p.id and f.id_o=7777) average_price,
sum(coalesce(h.d1,0)) d1,sum(coalesce(h.d2,0)) d2,sum(coalesce(h.d3,0)) d3,sum(coalesce(h.d4,0)) d4,sum(coalesce(h.d5,0)) d5,
sum(coalesce(h.d6,0)) d6,sum(coalesce(h.d7,0)) d7,sum(coalesce(h.d8,0)) d8,sum(coalesce(h.d9,0)) d9,sum(coalesce(h.d10,0)) d10,
sum(coalesce(h.d11,0)) d11,sum(coalesce(h.d12,0)) d12,sum(coalesce(h.d13,0)) d13,sum(coalesce(h.d14,0)) d14,sum(coalesce(h.d15,0)) d15,
sum(coalesce(h.d16,0)) d16,sum(coalesce(h.d17,0)) d17,sum(coalesce(h.d18,0)) d18,sum(coalesce(h.d19,0)) d19,sum(coalesce(h.d20,0)) d20,
sum(coalesce(h.d21,0)) d21,sum(coalesce(h.d22,0)) d22,sum(coalesce(h.d23,0)) d23,sum(coalesce(h.d24,0)) d24,sum(coalesce(h.d25,0)) d25,
sum(coalesce(h.d26,0)) d26,sum(coalesce(h.d27,0)) d27,sum(coalesce(h.d28,0)) d28,sum(coalesce(h.d29,0)) d29,sum(coalesce(h.d30,0)) d30,sum(coalesce(h.d31,0)) d31
from  cmn_contractor.person p, accounts_dep.h_tabel h
where h.year=:i_year and h.month=:i_month and h.w_id=p.id and (i_type=7777)
group by p.id, p.s_caption, h.i_type
order by fio)";
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("text");
        QTest::newRow("H_Tabel_1") << sql::shiftTimesheet(1) << shift1;
        // Shifts 2 and 3 differ from shift 1 only in the shift number.
        QTest::newRow("H_Tabel_2") << sql::shiftTimesheet(2) << QString(shift1).replace("h_tabel.smena=1", "h_tabel.smena=2");
        QTest::newRow("H_Tabel_3") << sql::shiftTimesheet(3) << QString(shift1).replace("h_tabel.smena=1", "h_tabel.smena=3");
        QTest::newRow("H_Tabel0") << sql::monthTimesheet(sql::MonthKind::PieceWork) << pieceWork;
        QTest::newRow("H_Tabel7777") << sql::monthTimesheet(sql::MonthKind::MaintenanceWorks) << maintenance;
        // The 7778 text is the 7777 one with both numbers changed and the parentheses around the
        // i_type test dropped: "(i_type=7777)" becomes "i_type=7778".
        QTest::newRow("H_Tabel7778") << sql::monthTimesheet(sql::MonthKind::AverageRateWorks)
                                     << QString(maintenance).replace("f.id_o=7777", "f.id_o=7778").replace("(i_type=7777)", "i_type=7778");
    }
    void timesheetQueriesAreTheirTexts()
    {
        QFETCH(QString, made);
        QFETCH(QString, text);
        // Splitting only at line breaks keeps trailing spaces inside each compared line.
        const QStringList madeLines = made.split('\n');
        const QStringList lines = text.split('\n');
        // Line by line first, so that a difference names its line.
        for (int i = 0; i < std::min(madeLines.size(), lines.size()); ++i)
            QCOMPARE(madeLines[i], lines[i]);
        // The whole comparison still catches what the loop cannot, such as one text having more
        // lines than the other.
        QCOMPARE(made, text);
    }

    void shiftQueryListsOneShiftOfOneDateWithPay()
    {
        const int w = db->addWorker("Кузнецов Алексей Петрович");
        const int op = db->addOperation("Вагонка 12х96", "Строжка", 1.5);
        const QDate day(2024, 3, 5);
        // Shift 2 on the day: 27 made, 2 rejected, at 0.3333 each, status 'no'.
        db->addEntry(w, op, 2, day, 8, 27, 2, 0.3333, "no");
        // Same shift and day but status 'ta', the value the ok parameter is given below; this row
        // is not listed.
        db->addEntry(w, op, 2, day, 4, 1, 0, 1, "ta");
        // The next day, outside the date the query asks for.
        db->addEntry(w, op, 2, day.addDays(1), 8);
        // Shift 3, outside the shift-2 query.
        db->addEntry(w, op, 3, day, 8);
        Dataset &q = dm->Smena2;
        q.setParam("data", day);
        q.setParam("ok", "ta");
        q.open();
        // Only the 'no' entry of shift 2 on the day remains.
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.text("fio"), QString("Кузнецов Алексей Петрович"));
        QCOMPARE(q.text("summa"), QString("8.33")); // round(25 * 0.3333, 2)
        QCOMPARE(q.text("nmn"), QString("Готовая продукция"));
    }

    // With no matching rows the result is 0 and no dialog shows; with three rows it is 1, with one
    // dialog, not one per row.
    void checkExistsCountsAndWarnsOnce_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("result");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("three") << 3 << 1;
    }
    void checkExistsCountsAndWarnsOnce()
    {
        QFETCH(int, rows);
        QFETCH(int, result);
        // install() records message boxes instead of showing them, for the checks below.
        auto dialogs = testing::ScriptedMessages::install();
        for (int i = 0; i < rows; ++i)
            db->addWorker("О'Брайен");
        // The apostrophe in the name would end an SQL string literal if pasted into the text; here
        // it goes through the :fio parameter.
        Params p;
        p.set("fio", "О'Брайен");
        // CheckExists returns 1 when the count is above zero, not the count itself: three rows
        // give 1.
        QCOMPARE(dm->CheckExists("select count(*) as cnt from accounts_dep.person where fio=:fio", "Уже есть!", p),
                 result);
        // The Control dataset it runs on is left closed.
        QVERIFY(!dm->Control.isOpen());
        QCOMPARE(dialogs->messages.size(), result);
        // The warning shows the given text under the title "Ошибка" with the error icon.
        if (result) {
            QCOMPARE(dialogs->messages[0].text, QString("Уже есть!"));
            QCOMPARE(dialogs->messages[0].title, QString("Ошибка"));
            QVERIFY(dialogs->messages[0].icon == MsgIcon::Error);
        }
    }

    // FixDecimal replaces the first comma or point with DecimalDelim: "1,2.3" with "." gives
    // "1.2.3", the later point untouched; a text with no separator comes back as it was, and the
    // delimiter may be longer than one character, "1,5" becoming "1::5".
    void fixDecimalReplacesTheFirstSeparator_data()
    {
        QTest::addColumn<QString>("delim");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("comma") << "." << "12,5" << "12.5";
        QTest::newRow("point stays") << "." << "12.5" << "12.5";
        QTest::newRow("only the first comma") << "." << "1,2.3" << "1.2.3";
        QTest::newRow("no separator") << "." << "12" << "12";
        QTest::newRow("point to comma") << "," << "12.5" << "12,5";
        QTest::newRow("longer delimiter") << "::" << "1,5" << "1::5";
    }
    void fixDecimalReplacesTheFirstSeparator()
    {
        QFETCH(QString, delim);
        QFETCH(QString, in);
        QFETCH(QString, out);
        // The delimiter is a public field, set directly on the module before the call.
        dm->DecimalDelim = delim;
        QCOMPARE(dm->FixDecimal(in), out);
    }
};

QTEST_MAIN(TestDataModule)
#include "test_datamodule.moc"

// The data module: its named queries on the real schema, CheckExists and FixDecimal.
#include "Connection.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "SchemaMigrations.h"
#include "Unit6.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace platform;
using namespace testing;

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
        for (const SchemaMigrations::Migration &m : SchemaMigrations::all())
            erp.exec(m.sql);
        erp.exec("insert into cmn_contractor.person(id, s_caption, s_code) values (41, 'ООО «Контрагент»', '41')");
        erp.exec("insert into accounts_dep.person(id, fio) values (41, 'Сидоров С.С.')");
        erp.exec("insert into accounts_dep.person(id, fio) values (42, 'Орлов О.О.')");
        erp.exec("update accounts_dep.person set fio='Сидоров Семён Семёнович' where id=41");
        erp.exec("delete from accounts_dep.person where id=41");
        QCOMPARE(erp.scalar("select string_agg(concat_ws('/', id, s_caption, s_code), ' ') from cmn_contractor.person")
                     .toString(),
                 QString("41/ООО «Контрагент»/41"));
    }

    void everyNamedQueryOpensOnTheSchema()
    {
        for (Dataset *q : {&dm->Workers, &dm->Izdel, &dm->Vid_oper, &dm->Oper}) {
            q->open();
            QVERIFY(q->isOpen());
        }
        QVERIFY(dm->Vid_oper.recordCount() >= 2); // the two maintenance kinds
        for (int n = 1; n <= 4; ++n) {
            Dataset &q = dm->shiftQuery(n);
            q.setParam("data", QDate(2024, 3, 5));
            q.open();
            QVERIFY(q.isEmpty());
        }
        QCOMPARE(dm->Smena1.params().get("ok").toString(), QString("ok"));
        QCOMPARE(dm->Smena4.params().get("ok").toString(), QString("ta"));
    }

    void shiftQueryListsOneShiftOfOneDateWithPay()
    {
        const int w = db->addWorker("Кузнецов Алексей Петрович");
        const int op = db->addOperation("Вагонка 12х96", "Строжка", 1.5);
        const QDate day(2024, 3, 5);
        db->addEntry(w, op, 2, day, 8, 27, 2, 0.3333, "no");
        db->addEntry(w, op, 2, day, 4, 1, 0, 1, "ta");
        db->addEntry(w, op, 2, day.addDays(1), 8);
        db->addEntry(w, op, 3, day, 8);
        Dataset &q = dm->Smena2;
        q.setParam("data", day);
        q.setParam("ok", "ta");
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.text("fio"), QString("Кузнецов Алексей Петрович"));
        QCOMPARE(q.text("summa"), QString("8.33")); // round(25 * 0.3333, 2)
        QCOMPARE(q.text("nmn"), QString("Готовая продукция"));
    }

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
        auto dialogs = testing::ScriptedMessages::install();
        for (int i = 0; i < rows; ++i)
            db->addWorker("О'Брайен");
        Params p;
        p.set("fio", "О'Брайен");
        QCOMPARE(dm->CheckExists("select count(*) as cnt from accounts_dep.person where fio=:fio", "Уже есть!", p),
                 result);
        QVERIFY(!dm->Control.isOpen());
        QCOMPARE(dialogs->messages.size(), result);
        if (result) {
            QCOMPARE(dialogs->messages[0].text, QString("Уже есть!"));
            QCOMPARE(dialogs->messages[0].title, QString("Ошибка"));
            QVERIFY(dialogs->messages[0].icon == MsgIcon::Error);
        }
    }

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
        dm->DecimalDelim = delim;
        QCOMPARE(dm->FixDecimal(in), out);
    }
};

QTEST_MAIN(TestDataModule)
#include "test_datamodule.moc"

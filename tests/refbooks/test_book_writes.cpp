// The reference books' changes without a window: a row another workstation changed or deleted since its editor
// showed it is not overwritten; what the editor does not show may change meanwhile.
#include "DaySync.h"
#include "DbError.h"
#include "Kinds.h"
#include "Operations.h"
#include "Products.h"
#include "TestDatabase.h"
#include "Unit6.h"
#include "Workers.h"

#include <QTest>

#include <functional>

using namespace platform;
using namespace testing;

namespace {

// One book: its row made on the test database, the list the editor is opened from, the editor's change.
struct Book {
    // The table the row lives in, used with written to read the column back as text.
    QString table;
    // Makes one row on the test database and returns its id.
    std::function<int(const TestDatabase &)> add;
    std::function<Dataset &(TDataModule6 &)> list;
    // Takes the row as the editor shows it from the list's current row; this snapshot is what the
    // change is checked against.
    std::function<Books::ShownRow(const Dataset &)> shown;
    // Writes the editor's change; a refusal comes out as a thrown Refusal.
    std::function<void(TDataModule6 &, const Books::ShownRow &)> change;
    // A column the change writes, and the text it writes there.
    QString written;
    // Compared with the column cast to text, so it is given as text.
    QString writtenText;
};

// Any name other than worker, product or kind gives the operation book.
Book book(const QString &name)
{
    if (name == "worker")
        return {"accounts_dep.person",
                [](const TestDatabase &db) { return db.addWorker("Иванов Иван"); },
                [](TDataModule6 &dm) -> Dataset & { return dm.Workers; },
                Workers::shown,
                [](TDataModule6 &dm, const Books::ShownRow &s) { Workers::changeWorker(dm, s, {"Иванов И.", "Склад"}); },
                "fio",
                "Иванов И."};
    if (name == "product")
        return {"cmn_gds_and_srv.gds_and_srv",
                [](const TestDatabase &db) {
                    // The product's class item 11 is made first, because the row and the change
                    // both refer to it.
                    db.exec("insert into cmn_classifier.item(id, id_level, s_caption) values (11, 2, 'Погонаж')");
                    // A factor stored with a trailing zero is still the factor shown.
                    return db.scalar("insert into cmn_gds_and_srv.gds_and_srv(s_caption, s_description, id_msm_bs, "
                                     "massa, id_class_item) values ('Щит', '', 6, 0.10, 11) returning id")
                        .toInt();
                },
                [](TDataModule6 &dm) -> Dataset & { return dm.Izdel; },
                Products::shown,
                [](TDataModule6 &dm, const Books::ShownRow &s) { Products::changeProduct(dm, s, {"Щит 2", "0.5", 11}); },
                "s_caption",
                "Щит 2"};
    if (name == "kind")
        return {"accounts_dep.vid_oper",
                [](const TestDatabase &db) {
                    return db.scalar("insert into accounts_dep.vid_oper(vid) values ('Покраска') returning id").toInt();
                },
                [](TDataModule6 &dm) -> Dataset & { return dm.Vid_oper; },
                Kinds::shown,
                [](TDataModule6 &dm, const Books::ShownRow &s) { Kinds::renameKind(dm, s, "Покраска 2"); },
                "vid",
                "Покраска 2"};
    return {"accounts_dep.oper",
            [](const TestDatabase &db) { return db.addOperation("Щит", "Раскрой", 4.5); },
            [](TDataModule6 &dm) -> Dataset & { return dm.Oper; },
            shownOperation,
            [](TDataModule6 &dm, const Books::ShownRow &s) {
                // Keeps the shown values 2 and 0 and writes naimen as 1, the "1" expected below.
                changeOperation(dm, s, {s.values[2].toInt(), s.values[0].toInt(), 1});
            },
            "naimen",
            "1"};
}

} // namespace

class TestBookWrites : public QObject {
    Q_OBJECT

private slots:
    void changeKeepsWhatWasWrittenElsewhere_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("elsewhere"); // SQL run on another connection; %1 the row's id
        QTest::addColumn<QString>("refusal");   // empty: the change is written
        // The expected refusals are taken from DaySync itself, so the test follows its wording.
        const QString changed = DaySync::refusalText(DaySync::Outcome::Changed);
        const QString deleted = DaySync::refusalText(DaySync::Outcome::Deleted);
        // "written elsewhere as it was" and "factor written again with its digits" store the same
        // value the editor showed, so no refusal is expected: the check is by value, 0.10 and 0.1
        // being one factor.
        const QList<std::tuple<const char *, const char *, const char *, QString>> cases = {
            {"worker, nothing elsewhere", "worker", "", ""},
            {"worker, renamed elsewhere", "worker", "update accounts_dep.person set fio='Петров' where id=%1", changed},
            {"worker, given a department elsewhere", "worker",
             "update accounts_dep.person set s_staffpos_hl='Склад' where id=%1", changed},
            {"worker, written elsewhere as it was", "worker", "update accounts_dep.person set fio=fio where id=%1", ""},
            {"worker, deleted elsewhere", "worker", "delete from accounts_dep.person where id=%1", deleted},
            {"product, factor changed elsewhere", "product",
             "update cmn_gds_and_srv.gds_and_srv set massa=0.2 where id=%1", changed},
            {"product, factor written again with its digits", "product",
             "update cmn_gds_and_srv.gds_and_srv set massa=0.1 where id=%1", ""},
            {"product, a column the editor does not show", "product",
             "update cmn_gds_and_srv.gds_and_srv set s_description='ERP' where id=%1", ""},
            {"product, deleted elsewhere", "product", "delete from cmn_gds_and_srv.gds_and_srv where id=%1", deleted},
            {"kind, nothing elsewhere", "kind", "", ""},
            {"kind, renamed elsewhere", "kind", "update accounts_dep.vid_oper set vid='Шлифовка' where id=%1", changed},
            {"operation, result kind changed elsewhere", "operation",
             "update accounts_dep.oper set naimen=1 where id=%1", changed},
            {"operation, its list price written elsewhere", "operation",
             "update accounts_dep.oper set cena_new=9 where id=%1", ""},
            {"operation, deleted elsewhere", "operation", "delete from accounts_dep.oper where id=%1", deleted},
        };
        for (const auto &[name, bookName, elsewhere, refusal] : cases)
            QTest::newRow(name) << QString(bookName) << QString(elsewhere) << refusal;
    }
    void changeKeepsWhatWasWrittenElsewhere()
    {
        QFETCH(QString, book);
        QFETCH(QString, elsewhere);
        QFETCH(QString, refusal);
        // Qualified because the fetched string named book hides the function.
        const Book b = ::book(book);
        TestDatabase db;
        const int id = b.add(db);
        // The data module has its own connection, so SQL run through db below acts as another
        // workstation.
        const auto dm = db.connectedDataModule();
        Dataset &list = b.list(*dm);
        list.open();
        QVERIFY(list.locate("id", id));
        // The snapshot is taken before the other connection writes, as when an editor was opened
        // earlier.
        const Books::ShownRow shown = b.shown(list);
        const QString row = QString("select %1::text from %2 where id=%3").arg(b.written, b.table).arg(id);
        const QVariant before = db.scalar(row);
        if (!elsewhere.isEmpty())
            db.exec(elsewhere.arg(id));
        // What the other connection left; when the change is refused the column must still hold
        // exactly this.
        const QVariant left = db.scalar(row);
        QString refused;
        try {
            b.change(*dm, shown);
        } catch (const Refusal &e) {
            refused = e.serverText();
        }
        // refused stays empty when change returns normally, matching the rows that expect no
        // refusal.
        QCOMPARE(refused, refusal);
        QCOMPARE(db.scalar(row), refusal.isEmpty() ? QVariant(b.writtenText) : left);
        // Without this, a row that already held the written text would pass the check above
        // without any write.
        QVERIFY(before != QVariant(b.writtenText));
        // Neither a written nor a refused change may leave the data module's transaction open.
        QVERIFY(!dm->ADO_DB.inTransaction());
    }
};

QTEST_MAIN(TestBookWrites)
#include "test_book_writes.moc"

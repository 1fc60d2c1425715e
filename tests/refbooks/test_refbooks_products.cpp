// Products: the list and its search, the editor with its factor and group, deletion's questions, the picker.
#include "DbLookupCombo.h"
#include "Products.h"
#include "RefbookTesting.h"
#include "ScopedLocale.h"
#include "Unit3.h"
#include "Unit6.h"
#include "Unit7.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

using namespace platform;
using namespace refbooks_testing;
using namespace testing;

namespace {
// Question texts the deletion is expected to ask, compared exactly, including the trailing space
// in the last two.
const QString OperationsQuestion = "По изделию есть расценки они будут удалены!!!";
const QString EntriesQuestion =
    "По изделию есть операции в текущем, предыдущем месяцах и ранее, они будут удалены. Удалить изделие? ";
const QString PlainQuestion = "Удалить изделие? ";
} // namespace

// Each test gets a fresh database from init: a classifier with one section and three groups, four
// products and one good of another unit.
class TestProducts : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;

    // Inserts a good with id_msm_bs 6, the unit of every row the products list shows, and returns
    // its id. Quotes in the mark are doubled for the SQL literal. massa is spliced in raw, so it
    // must be written with a point, and group must be an existing classifier item id.
    qlonglong addProduct(const QString &marka, const QString &massa, int group) const
    {
        return db
            ->scalar(QString("insert into cmn_gds_and_srv.gds_and_srv(s_caption, s_description, id_msm_bs, massa, "
                             "id_class_item) values ('%1', '', 6, %2, %3) returning id")
                         .arg(QString(marka).replace("'", "''"), massa)
                         .arg(group))
            .toLongLong();
    }
    // Reads one column of a good cast to text, so a number compares as the database prints it,
    // e.g. "2.5". The column name is spliced in unquoted.
    QString goods(qlonglong id, const QString &column) const
    {
        return db->scalar(QString("select %1::text from cmn_gds_and_srv.gds_and_srv where id=%2").arg(column).arg(id))
            .toString();
    }

private slots:
    // Only the level-2 items are offered as groups in the editor; the level-1 "Раздел" is not.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        db->exec("insert into cmn_classifier.item(id, id_level, s_caption) values "
                 "(1, 1, 'Раздел'), (11, 2, 'Погонаж'), (12, 2, 'Двери'), (13, 2, 'Вагонка')");
        addProduct("Дверь ДГ 700х2000", "2", 12);
        addProduct("Вагонка 12,5х96", "0.1", 13);
        addProduct("50% \"А_1\"", "0.25", 11);
        addProduct("500 \"АБ1\"", "1", 11);
        // Goods of other units are no products.
        db->exec("insert into cmn_gds_and_srv.gds_and_srv(s_caption, id_msm_bs) values ('Доска обрезная', 13)");
    }
    void cleanup() { db.reset(); }

    // Each row gives a search text and the marks the list must show for it, in list order.
    void listShowsProductsAndSearchesLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("listed");
        // An empty search shows all four products sorted by mark, with digit marks first.
        QTest::newRow("everything") << "" << QStringList{"50% \"А_1\"", "500 \"АБ1\"", "Вагонка 12,5х96", "Дверь ДГ 700х2000"};
        QTest::newRow("lower-case prefix") << "ваг" << QStringList{"Вагонка 12,5х96"};
        // The percent sign, the quote and the underscore are matched as themselves, and the
        // lower-case "а" matches "А".
        QTest::newRow("percent, quote and underscore") << "50% \"а_" << QStringList{"50% \"А_1\""};
        // Read as a LIKE pattern, "50_" would match "500 \"АБ1\""; it must match nothing, so the
        // underscore is taken literally.
        QTest::newRow("no wildcard") << "50_" << QStringList{};
    }
    void listShowsProductsAndSearchesLiterally()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, listed);
        BooksHarness app(*db);
        inBook<TForm3>(app, Form3, [&](TForm3 *list) {
            QCOMPARE(titles(list->DBGrid1), (QStringList{"Марка изделия", "Номенклатурная группа", "Коробки"}));
            // Column 2 (Коробки) of the first row must be aligned left.
            const QModelIndex massa = list->DBGrid1->model()->index(0, 2);
            QVERIFY(massa.data(Qt::TextAlignmentRole).toInt() & Qt::AlignLeft);
            QCOMPARE(list->Button2->text(), QString("Изменить"));
            QVERIFY(list->Button1->isVisible() && list->Button3->isVisible() && list->Edit1->isVisible());
            typeText(list->Edit1, text);
            QCOMPARE(shown(list->DBGrid1, "marka"), listed);
            // With no search, the group column follows the marks' order: two Погонаж, then
            // Вагонка, then Двери.
            if (text.isEmpty())
                QCOMPARE(shown(list->DBGrid1, "nom"), (QStringList{"Погонаж", "Погонаж", "Вагонка", "Двери"}));
        });
    }

    void addingAProduct()
    {
        BooksHarness app(*db);
        inBook<TForm3>(app, Form3, [&](TForm3 *list) {
            // A row is chosen before adding so that the test can check the list returns to it
            // afterwards.
            QVERIFY(choose(list->DBGrid1, "marka", "Вагонка 12,5х96"));
            whileShown<TForm7>(app, [&] { click(list->Button1); }, [&](TForm7 *editor) {
                QCOMPARE(editor->windowTitle(), QString("Заведение нового изделия"));
                QCOMPARE(editor->Tag, 1);
                // Level-2 groups only, by name.
                QStringList groups;
                for (int i = 0; i < editor->cb_item->count(); ++i)
                    groups << editor->cb_item->itemText(i);
                QCOMPARE(groups, (QStringList{"Вагонка", "Двери", "Погонаж"}));

                // The outer blanks are trimmed on saving; the mark appears trimmed in the list
                // once the editor closes.
                typeText(editor->Edit1, "  Плинтус 'Люкс' 40%_х3000 ");
                // The factor box takes digits and turns both decimal separators into a point; the key it
                // drops is told in a tip.
                typeText(editor->Edit2, "0,1x25");
                QCOMPARE(editor->Edit2->text(), QString("0.125"));
                QVERIFY(QToolTip::isVisible());
                QCOMPARE(QToolTip::text(), QString("В поле «Расценка» можно вводить только цифры и десятичную точку."));
                click(editor->Button1);
                // With no group chosen, saving shows the required-fields message, the only message
                // so far, and the editor stays open.
                QCOMPARE(app.dialogs->messages.size(), 1);
                QCOMPARE(app.dialogs->messages[0].text, QString("Все поля должны быть заполнены!"));
                QCOMPARE(app.dialogs->messages[0].title, QString("Ошибка"));

                editor->cb_item->setCurrentIndex(editor->cb_item->findText("Погонаж"));
                click(editor->Button1);
                QVERIFY(!editor->isVisible());
            });
            QVERIFY(shown(list->DBGrid1, "marka").contains("Плинтус 'Люкс' 40%_х3000"));
            // Back on the row it was on.
            QCOMPARE(list->DBGrid1->cellText(DataModule6->Izdel.currentRow(), "marka"), QString("Вагонка 12,5х96"));

            // The group chosen last time stays chosen; a mark in another letter case is a duplicate.
            whileShown<TForm7>(app, [&] { click(list->Button1); }, [&](TForm7 *editor) {
                // A new editor starts with empty fields but keeps the group used last.
                QVERIFY(editor->Edit1->text().isEmpty() && editor->Edit2->text().isEmpty());
                QCOMPARE(editor->cb_item->currentText(), QString("Погонаж"));
                typeText(editor->Edit1, "ПЛИНТУС 'ЛЮКС' 40%_Х3000");
                typeText(editor->Edit2, "1");
                click(editor->Button1);
                // The upper-case copy is refused as a duplicate, and Button2 closes the editor
                // without saving.
                QCOMPARE(app.dialogs->messages.last().text, QString("Такая марка изделия уже заведена!"));
                QVERIFY(editor->isVisible());
                click(editor->Button2);
            });
        });
        QCOMPARE(db->count("select count(*) from cmn_gds_and_srv.gds_and_srv where upper(s_caption) like 'ПЛИНТУС%'"), 1);
        // Checks the stored row: massa 0.125, an empty description, unit 6 and group 11 (Погонаж).
        QCOMPARE(db->scalar("select massa::text || '|' || s_description || '|' || id_msm_bs || '|' || id_class_item "
                            "from cmn_gds_and_srv.gds_and_srv where s_caption = 'Плинтус ''Люкс'' 40%_х3000'")
                     .toString(),
                 QString("0.125||6|11"));
        QVERIFY(app.dialogs->errors.isEmpty());
        QVERIFY(app.dialogs->problems.isEmpty());
    }

    // Pasted text meets the rule of typed text, by the keyboard or the box's menu; only a finite number the
    // column holds reaches the database.
    void pastedFactors_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("stored");
        const QString empty = "Все поля должны быть заполнены!";
        const auto refused = [](const QString &text) {
            return "В поле «Расценка» можно вставить только цифры и десятичную точку, а не «" + text + "».";
        };
        // 401 nines: the refusal quotes the first 40 digits followed by an ellipsis.
        const QString huge(401, '9');
        // Accepted pastes: the comma becomes a point, blanks are trimmed, and the largest allowed
        // value keeps its three decimals.
        QTest::newRow("a decimal comma") << "2,5" << "2.5" << QStringList{} << "2.5";
        QTest::newRow("blanks around") << " 12 " << "12" << QStringList{} << "12";
        QTest::newRow("the largest") << "999999999.125" << "999999999.125" << QStringList{} << "999999999.125";
        // Refused pastes leave the box empty. Over the two pastes, one refusal naming the text is
        // shown, and saving then reports the empty field.
        for (const QString text : {"-5", "NaN", "Infinity", "1e3", "0x10"})
            QTest::newRow(qPrintable(text)) << text << "" << QStringList{refused(text), empty} << "";
        // Pastes made of digits only stay in the box and are refused on saving when too large; the
        // message names 999999999 as the largest.
        QTest::newRow("401 digits") << huge << huge
                                    << QStringList{"Число «" + huge.left(40) + "…» слишком велико для поля «Расценка»: "
                                                   "наибольшее — 999999999."}
                                    << "";
        // One above 999999999, so it is refused on saving.
        QTest::newRow("a billion") << "1000000000" << "1000000000"
                                   << QStringList{"Число «1000000000» слишком велико для поля «Расценка»: "
                                                  "наибольшее — 999999999."}
                                   << "";
        // Text made of digits and points that is not a number stays in the box, and saving refuses
        // it as not a number.
        QTest::newRow("two points") << "1.2.3" << "1.2.3"
                                    << QStringList{"В поле «Расценка» должно быть число, а введено «1.2.3»."} << "";
        QTest::newRow("a point alone") << "." << "."
                                       << QStringList{"В поле «Расценка» должно быть число, а введено «.»."} << "";
    }
    // The same text is pasted twice: once through the box's paste() and once through Ctrl+V after
    // clearing. Both must end with the same box text.
    void pastedFactors()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, box);
        QFETCH(QStringList, messages);
        QFETCH(QString, stored);
        BooksHarness app(*db);
        inBook<TForm3>(app, Form3, [&](TForm3 *list) {
            whileShown<TForm7>(app, [&] { click(list->Button1); }, [&](TForm7 *editor) {
                typeText(editor->Edit1, "Брусок 40х40");
                editor->cb_item->setCurrentIndex(editor->cb_item->findText("Погонаж"));
                QGuiApplication::clipboard()->setText(pasted);
                editor->Edit2->paste(); // the box's own menu, which leaves a comma as it is
                // The comma is replaced before comparing because paste() leaves it as it is.
                QCOMPARE(editor->Edit2->text().replace(',', '.'), box);
                editor->Edit2->clear();
                QTest::keyClick(editor->Edit2, Qt::Key_V, Qt::ControlModifier);
                QCOMPARE(editor->Edit2->text(), box);
                click(editor->Button1);
                // The editor closes only when a value was stored; otherwise Button2 cancels it.
                QCOMPARE(editor->isVisible(), stored.isEmpty());
                if (editor->isVisible())
                    click(editor->Button2);
            });
        });
        QStringList shownMessages;
        for (const auto &m : app.dialogs->messages)
            shownMessages << m.text;
        QCOMPARE(shownMessages, messages);
        // Joins every stored massa for the mark: empty when nothing was saved, and two values if a
        // save went through twice.
        QCOMPARE(db->scalar("select string_agg(massa::text, ' ') from cmn_gds_and_srv.gds_and_srv "
                            "where s_caption = 'Брусок 40х40'")
                     .toString(),
                 stored);
        QVERIFY(app.dialogs->errors.isEmpty());
    }

    // A factor shown with a decimal comma and saved unchanged keeps its value, whatever separator the database
    // names; a product compared with itself is no duplicate.
    void changingAProduct()
    {
        // The id is read through accounts_dep.izdel and compared against the goods table, so both
        // carry the same id for a product.
        const qlonglong door = db->scalar("select id from accounts_dep.izdel where marka like 'Дверь%'").toLongLong();
        db->exec("update cmn_gds_and_srv.gds_and_srv set massa=2.5 where id=" + QString::number(door));
        // The Russian locale makes the editor show 2.5 as "2,5".
        const ScopedLocale russian(RussianLocale);
        BooksHarness app(*db);
        // The separator the database names, as the login reads it.
        DataModule6->DecimalDelim = ",";
        inBook<TForm3>(app, Form3, [&](TForm3 *list) {
            QVERIFY(choose(list->DBGrid1, "marka", "Дверь ДГ 700х2000"));
            whileShown<TForm7>(app, [&] { click(list->Button2); }, [&](TForm7 *editor) {
                QCOMPARE(editor->windowTitle(), QString("Изменение данных изделия"));
                QCOMPARE(editor->Tag, 2);
                QCOMPARE(editor->Edit1->text(), QString("Дверь ДГ 700х2000"));
                QCOMPARE(editor->Edit2->text(), QString("2,5"));
                QCOMPARE(editor->cb_item->currentText(), QString("Двери"));

                // Differs only in letter case from another product, so it is a duplicate.
                editor->Edit1->setText("вагонка 12,5Х96");
                click(editor->Button1);
                QCOMPARE(app.dialogs->messages.size(), 1);
                QCOMPARE(app.dialogs->messages[0].text, QString("Такая марка изделия уже заведена!"));

                // The product's own mark in another case is accepted.
                editor->Edit1->setText("ДВЕРЬ дг 700х2000");
                click(editor->Button1);
                QVERIFY(!editor->isVisible());
            });
            // The renamed row sorts fourth, after the two digit marks and Вагонка, and the dataset
            // stays on it.
            QCOMPARE(DataModule6->Izdel.recNo(), 4);
        });
        QCOMPARE(goods(door, "s_caption"), QString("ДВЕРЬ дг 700х2000"));
        QCOMPARE(goods(door, "massa"), QString("2.5"));
        // The group is unchanged: 12, Двери.
        QCOMPARE(goods(door, "id_class_item"), QString("12"));
        QVERIFY(app.dialogs->errors.isEmpty());
    }

    // What each answer to the deletion's questions deletes.
    void deletionAsksAndDeletesWhatWasConfirmed_data()
    {
        QTest::addColumn<bool>("operations");
        QTest::addColumn<QDate>("entry"); // date of the product's journal entry, null for none
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QStringList>("questions");
        // Letters of what must still exist after the deletion.
        QTest::addColumn<QString>("left"); // what is left: o operations, e entries, p the product
        QTest::addColumn<QString>("told"); // the error shown, if any
        const QDate recent(2024, 3, 5);
        const QStringList both{OperationsQuestion, EntriesQuestion};
        // Both questions answered Yes remove the operations, the entries and the product.
        QTest::newRow("all") << true << recent << "YY" << both << "" << "";
        // No to the operations and Yes to the product leaves only the operations.
        QTest::newRow("operations kept") << true << recent << "NY" << both << "o" << "";
        // The entries would read through no operation any more: the operations stay with them.
        QTest::newRow("product kept") << true << recent << "YN" << both << "oep"
                                      << QString(Products::OperationsKeptForEntries);
        QTest::newRow("nothing") << true << recent << "NN" << both << "oep" << "";
        // Without entries, the second question is the plain one.
        QTest::newRow("product without entries") << true << QDate() << "YY"
                                                 << QStringList{OperationsQuestion, PlainQuestion} << "" << "";
        QTest::newRow("its operations only") << true << QDate() << "YN"
                                             << QStringList{OperationsQuestion, PlainQuestion} << "p" << "";
        // Without operations, only the plain question is asked.
        QTest::newRow("bare product") << false << QDate() << "Y" << QStringList{PlainQuestion} << "" << "";
        QTest::newRow("bare product kept") << false << QDate() << "N" << QStringList{PlainQuestion} << "p" << "";
        // A 1999 entry is not asked about: the product goes, but the entry stays.
        QTest::newRow("entries before the cut-off") << false << QDate(1999, 5, 1) << "Y" << QStringList{PlainQuestion}
                                                    << "e" << "";
    }
    void deletionAsksAndDeletesWhatWasConfirmed()
    {
        QFETCH(bool, operations);
        QFETCH(QDate, entry);
        QFETCH(QString, answers);
        QFETCH(QStringList, questions);
        QFETCH(QString, left);
        QFETCH(QString, told);
        int product = 0;
        // Returns the operation's id and writes its product's id through the pointer.
        const int operation = db->addOperation("Щит 18х600", "Шлифовка", 2, &product);
        if (entry.isValid())
            db->addEntry(db->addWorker("Смирнова Ольга"), operation, 1, entry, 8);
        if (!operations)
            db->exec("delete from accounts_dep.oper where i_id=" + QString::number(product));
        BooksHarness app(*db);
        // The answers are queued in the order the questions use them.
        for (const QChar a : answers)
            app.dialogs->answer(a == 'Y' ? MsgAnswer::Yes : MsgAnswer::No);
        inBook<TForm3>(app, Form3, [&](TForm3 *list) {
            QVERIFY(choose(list->DBGrid1, "marka", "Щит 18х600"));
            click(list->Button3);
            // The product stays listed only when "p" is in left.
            QCOMPARE(shown(list->DBGrid1, "marka").contains("Щит 18х600"), left.contains('p'));
            QCOMPARE(DataModule6->Izdel.recNo(), 1);
        });
        QStringList asked, refusals;
        // Error-icon messages are refusals. Every other message must be a Yes/No question titled
        // "Удаление".
        for (const auto &m : app.dialogs->messages) {
            if (m.icon == MsgIcon::Error) {
                refusals << m.text;
                continue;
            }
            asked << m.text;
            QCOMPARE(m.title, QString("Удаление"));
            QVERIFY(m.icon == MsgIcon::Question && m.buttons == MsgButtons::YesNo);
        }
        QCOMPARE(asked, questions);
        const QString id = QString::number(product);
        // Each table is checked against its letter: o is oper, e is smena, p is goods.
        QCOMPARE(db->count("select count(*) from accounts_dep.oper where i_id=" + id) > 0, left.contains('o'));
        QCOMPARE(db->count("select count(*) from accounts_dep.smena where i_id=" + id) > 0, left.contains('e'));
        QCOMPARE(db->count("select count(*) from cmn_gds_and_srv.gds_and_srv where id=" + id) > 0, left.contains('p'));
        QCOMPARE(refusals, told.isEmpty() ? QStringList() : QStringList{told});
        QVERIFY(app.dialogs->errors.isEmpty());
        QVERIFY(app.dialogs->problems.isEmpty());
    }

    // Deleting the product's entries takes their hours out of the timesheet days they were counted in;
    // a failure on the way leaves entries, operations and timesheet as they were.
    void deletedEntriesLeaveTheTimesheet()
    {
        // The doomed product gets three entries: shift 1 on the 5th (8 h), shift 1 on the 6th (8
        // h) and shift 4 on the 5th (6 h). The other product gets shift 1 on the 5th (4 h).
        const QDate d5(2024, 3, 5), d6(2024, 3, 6);
        int product = 0;
        const int doomed = db->addOperation("Щит 18х600", "Шлифовка", 2, &product);
        const int other = db->addOperation("Плинтус 40х3000", "Строжка", 1);
        const int worker = db->addWorker("Смирнова Ольга");
        db->addEntry(worker, doomed, 1, d5, 8);
        db->addEntry(worker, other, 1, d5, 4);
        db->addEntry(worker, doomed, 1, d6, 8);
        db->addEntry(worker, doomed, 4, d5, 6);
        // Timesheet rows: shift 1 has d1=7, d5=12 (8+4) and d6=8; shift 4 has d5=6.
        db->exec(QString("insert into accounts_dep.h_tabel(w_id, smena, month, year, d1, d5, d6) values "
                         "(%1, 1, 3, 2024, 7, 12, 8), (%1, 4, 3, 2024, null, 6, null)")
                     .arg(worker));
        // Writes to goods fail with this text, so the first deletion fails at the product.
        db->refuseWrites("cmn_gds_and_srv.gds_and_srv", "goods are locked");

        BooksHarness app(*db);
        // Two questions per deletion and two attempts use up the four Yes answers.
        for (int i = 0; i < 4; ++i)
            app.dialogs->answer(MsgAnswer::Yes);
        inBook<TForm3>(app, Form3, [&](TForm3 *list) {
            QVERIFY(choose(list->DBGrid1, "marka", "Щит 18х600"));
            click(list->Button3);
            // One error carrying the database's text; the entries and d5's 12 show that nothing
            // was undone half-way.
            QCOMPARE(app.dialogs->errors.size(), 1);
            QVERIFY(app.dialogs->errors[0].contains("goods are locked"));
            QCOMPARE(db->count(QString("select count(*) from accounts_dep.smena where i_id=%1").arg(product)), 3);
            QCOMPARE(db->dayCell(worker, "smena", 1, d5).toInt(), 12);
            // The operations, though agreed to, went no further than the refused deletion.
            QCOMPARE(db->count(QString("select count(*) from accounts_dep.oper where i_id=%1").arg(product)), 1);

            // The second attempt is made with writes allowed again.
            db->allowWrites("cmn_gds_and_srv.gds_and_srv");
            QVERIFY(choose(list->DBGrid1, "marka", "Щит 18х600"));
            click(list->Button3);
        });
        QCOMPARE(db->count(QString("select count(*) from cmn_gds_and_srv.gds_and_srv where id=%1").arg(product)), 0);
        // Only the other product's entry remains.
        QCOMPARE(db->count("select count(*) from accounts_dep.smena"), 1);
        // d5 drops from 12 by 8 to 4. d6 (8−8) and shift 4's d5 (6−6) become null rather than 0,
        // d1 is untouched, and both timesheet rows remain.
        QCOMPARE(db->dayCell(worker, "smena", 1, d5).toInt(), 4);
        QVERIFY(db->dayCell(worker, "smena", 1, d6).isNull());
        QCOMPARE(db->dayCell(worker, "smena", 1, QDate(2024, 3, 1)).toInt(), 7);
        QVERIFY(db->dayCell(worker, "smena", 4, d5).isNull());
        QCOMPARE(db->count("select count(*) from accounts_dep.h_tabel"), 2);
        // Still only the one error, from the refused attempt.
        QCOMPARE(app.dialogs->errors.size(), 1);
    }

    // The picker hands the product back; afterwards the reference book still has its search box.
    void pickerLeavesTheSearchBoxToTheReferenceBook()
    {
        BooksHarness app(*db);
        QString marka;
        qlonglong id = 0;
        whileShown<TForm3>(app, [&] {
            Form3->openAsPicker(1, [&](const Dataset &row) {
                marka = row.text("marka").trimmed();
                id = row.value("id").toLongLong();
            });
        }, [&](TForm3 *list) {
            QCOMPARE(list->Tag, 1);
            QCOMPARE(list->Button2->text(), QString("Выбрать"));
            QVERIFY(list->Button2->isDefault());
            QVERIFY(!list->Button1->isVisible() && !list->Button3->isVisible());
            QVERIFY(list->Edit1->isVisible());
            // The lower-case "д" leaves only "Дверь ДГ 700х2000", and Button2 picks it.
            typeText(list->Edit1, "д");
            click(list->Button2);
            QVERIFY(!list->isVisible());
        });
        QCOMPARE(marka, QString("Дверь ДГ 700х2000"));
        QCOMPARE(id, db->scalar("select id from accounts_dep.izdel where marka like 'Дверь%'").toLongLong());
        // After picking, the products dataset is closed and Button1 is the default again.
        QVERIFY(!DataModule6->Izdel.isOpen());
        QVERIFY(!Form3->Button2->isDefault());
        QVERIFY(Form3->Button1->isDefault());

        // Opened again as a reference book, the list shows its search box and restores the add,
        // change and delete buttons.
        inBook<TForm3>(app, Form3, [&](TForm3 *list) {
            QVERIFY(list->Edit1->isVisible());
            QCOMPARE(list->Button2->text(), QString("Изменить"));
            QVERIFY(list->Button1->isVisible() && list->Button3->isVisible());
        });
        QVERIFY(app.dialogs->problems.isEmpty());
    }
};

QTEST_MAIN(TestProducts)
#include "test_refbooks_products.moc"

// Workers: the list and its search, the editor with its ERP drop-down lists, deletion, the picker modes.
#include "DbLookupCombo.h"
#include "RefbookTesting.h"
#include "Unit2.h"
#include "Unit7.h"
#include "Unit9.h"
#include "Unit5.h"
#include "Unit6.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>

using namespace platform;
using namespace refbooks_testing;
using namespace testing;

// Each test slot gets a fresh TestDatabase from init and loses it in cleanup, so rows written by
// one test never reach the next one.
class TestWorkers : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;

    // Returns the text stored in s_staffpos_hl of the worker row whose fio equals the argument;
    // the tests compare it with department captions, not ids.
    QString departmentOf(const QString &fio)
    {
        // fio is const, so it is copied before replace; doubling each ' keeps a name such as
        // О'Брайен inside the SQL literal.
        return db->scalar("select s_staffpos_hl from accounts_dep.person where fio='" + QString(fio).replace("'", "''") + "'")
            .toString();
    }

private slots:
    // Seeds three departments, three positions, two roles and three workers. Department 2 holds a
    // double quote, a percent and an underscore to exercise quoting. Сидоров's stored department
    // matches no department row.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        db->exec("insert into cmn_department.department(id, s_caption) values "
                 "(1, 'Покрасочный участок'), (2, 'Цех \"Б\" 50%_1'), (3, 'Склад')");
        db->exec("insert into hrms_staffpos.staffpos(id, s_caption) values (1, 'Маляр'), (2, 'Столяр'), (3, 'Упаковщик')");
        db->exec("insert into adm_role.roles(id, s_caption) values (1, 'Мастер'), (2, 'Рабочий')");
        db->exec("insert into accounts_dep.person(fio, s_staffpos_hl) values "
                 "('Петров Пётр', 'Склад'), ('Иванов Иван', 'Покрасочный участок'), ('Сидоров Сидор', 'Отдел закрыт')");
    }
    // Dropping the database here lets the next init start from the seed rows alone.
    void cleanup() { db.reset(); }

    void referenceBookAddsAWorkerWithQuotesAndPercent()
    {
        BooksHarness app(*db);
        // In list mode Button2 reads "Изменить" and is not the default button; the picker tests
        // expect the opposite.
        inBook<TForm5>(app, Form5, [&](TForm5 *list) {
            QCOMPARE(titles(list->DBGrid1), (QStringList{"ФИО", "Должность"}));
            QCOMPARE(list->DBGrid1->columnWidth(0), 300);
            QCOMPARE(list->DBGrid1->columnWidth(1), 300);
            QCOMPARE(shown(list->DBGrid1, "fio"), (QStringList{"Иванов Иван", "Петров Пётр", "Сидоров Сидор"}));
            QCOMPARE(list->Button2->text(), QString("Изменить"));
            QVERIFY(!list->Button2->isDefault());
            QVERIFY(list->Button1->isVisible() && list->Button3->isVisible());

            // The drop-down lists are read afresh at every opening of the editor.
            db->exec("insert into cmn_department.department(id, s_caption) values (4, 'Новый участок')");
            // The department inserted just above, after the harness started, must already be in
            // the combo, so the editor reloads its lists on each opening: 3 seeded plus 1 gives 4.
            whileShown<TForm2>(app, [&] { click(list->Button1); }, [&](TForm2 *editor) {
                QCOMPARE(editor->windowTitle(), QString("Заведение данных нового работника"));
                // Tag 1 marks adding; the change editor later expects Tag 2.
                QCOMPARE(editor->Tag, 1);
                QCOMPARE(editor->LCB_department->count(), 4);
                QVERIFY(editor->LCB_department->findText("Новый участок") >= 0);
                QCOMPARE(editor->LCB_staffpos->count(), 3);
                QCOMPARE(editor->LCB_roles->count(), 2);

                // Text made only of spaces counts as empty: one error message, and the editor
                // stays open.
                typeText(editor->Edit1, "   ");
                click(editor->Button1);
                QCOMPARE(app.dialogs->messages.size(), 1);
                QCOMPARE(app.dialogs->messages[0].text, QString("ФИО нужно заполнить!"));
                QCOMPARE(app.dialogs->messages[0].title, QString("Ошибка"));
                QVERIFY(app.dialogs->messages[0].icon == MsgIcon::Error);
                QVERIFY(editor->isVisible());

                editor->Edit1->clear();
                // The leading and trailing spaces are trimmed on save, because the list and the
                // ERP person both show the bare name.
                typeText(editor->Edit1, "  О'Брайен Патрик ");
                editor->LCB_department->setCurrentIndex(editor->LCB_department->findText("Цех \"Б\" 50%_1"));
                click(editor->Button1);
                QVERIFY(!editor->isVisible());
            });
            // Adding gives 4 rows and leaves the dataset on record 1.
            QCOMPARE(shown(list->DBGrid1, "fio").size(), 4);
            QCOMPARE(DataModule6->Workers.recNo(), 1);
            QVERIFY(shown(list->DBGrid1, "fio").contains("О'Брайен Патрик"));
        });
        // The department caption is stored as written, quote, percent and underscore included.
        QCOMPARE(departmentOf("О'Брайен Патрик"), QString("Цех \"Б\" 50%_1"));
        // The worker's ERP person carries the name the journal shows.
        QCOMPARE(db->scalar("select p.s_caption from cmn_contractor.person p join accounts_dep.person w on w.id = p.id "
                            "where w.fio like 'О''Брайен%'")
                     .toString(),
                 QString("О'Брайен Патрик"));
        // Closing the book also closes the Workers dataset.
        QVERIFY(!DataModule6->Workers.isOpen());
        QVERIFY(app.dialogs->problems.isEmpty());
        QVERIFY(app.dialogs->errors.isEmpty());
    }

    // A change keeps the worker's department unless another one is chosen, even one the ERP no longer has.
    // A character of code 0, typed or pasted into a worker's, a kind's or a product's text, is refused with a
    // message naming the box; the editor stays open and nothing is written.
    void characterOfCodeZeroIsRefused_data()
    {
        // caption is the box's label as quoted in the message; written counts the rows of the
        // table that the save would fill.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("written");
        QTest::newRow("worker") << "ФИО" << "select count(*) from accounts_dep.person";
        QTest::newRow("kind") << "Операция" << "select count(*) from accounts_dep.vid_oper";
        QTest::newRow("product") << "Марка" << "select count(*) from cmn_gds_and_srv.gds_and_srv";
    }
    void characterOfCodeZeroIsRefused()
    {
        QFETCH(QString, caption);
        QFETCH(QString, written);
        // Gives the product editor a classifier item, so cb_item has an entry to choose.
        db->exec("insert into cmn_classifier.item(id, id_level, s_caption) values (11, 2, 'Погонаж')");
        // The row count before the attempt; it must be the same afterwards.
        const int before = db->count(written);
        const QString text = QString("Иван") + QChar(0) + "ов";
        BooksHarness app(*db);
        // Shows the given editor in add mode (Tag 1), puts the text with the zero character into
        // the box and saves. The editor must still be shown, and then it is cancelled.
        const auto refuse = [&](Form *editor, QLineEdit *box, QAbstractButton *save, QAbstractButton *cancel) {
            whileShown<Form>(app, [editor] { editor->Tag = 1; showModal(editor); }, [&](Form *) {
                box->setText(text);
                click(save);
                QVERIFY(editor->isVisible());
                click(cancel);
            });
        };
        if (caption == "ФИО") {
            refuse(Form2, Form2->Edit1, Form2->Button1, Form2->Button2);
        } else if (caption == "Операция") {
            refuse(Form9, Form9->Edit1, Form9->Button1, Form9->Button2);
        } else {
            // The product editor gets an item and "1" in Edit2. The single expected message shows
            // that only the zero-character check answers.
            Form7->item.open();
            Form7->cb_item->setCurrentIndex(0);
            Form7->Edit2->setText("1");
            refuse(Form7, Form7->Edit1, Form7->Button1, Form7->Button2);
        }
        // Exactly one message: the refusal. Cancelling asks nothing.
        QCOMPARE(app.dialogs->messages.size(), 1);
        QCOMPARE(app.dialogs->messages[0].text, "В поле «" + caption + "» есть недопустимый символ (с кодом 0), его "
                                                "нельзя записать в базу. Уберите его и запишите снова.");
        QCOMPARE(app.dialogs->messages[0].title, QString("Ошибка"));
        QCOMPARE(db->count(written), before);
        QVERIFY(app.dialogs->errors.isEmpty() && app.dialogs->problems.isEmpty());
    }

    void changingKeepsTheStoredDepartmentAndClosesTheList_data()
    {
        QTest::addColumn<QString>("worker");
        // shownBefore is what the department combo shows when the editor opens; stored is the
        // department text expected afterwards.
        QTest::addColumn<QString>("picked"); // department chosen in the editor, empty for none
        QTest::addColumn<QString>("shownBefore");
        QTest::addColumn<QString>("stored");
        QTest::newRow("untouched") << "Иванов Иван" << "" << "Покрасочный участок" << "Покрасочный участок";
        QTest::newRow("chosen") << "Иванов Иван" << "Склад" << "Покрасочный участок" << "Склад";
        // "Отдел закрыт" matches no department row, so the combo shows empty text, and the
        // untouched choice must keep the old stored text.
        QTest::newRow("gone from the ERP") << "Сидоров Сидор" << "" << "" << "Отдел закрыт";
    }
    void changingKeepsTheStoredDepartmentAndClosesTheList()
    {
        QFETCH(QString, worker);
        QFETCH(QString, picked);
        QFETCH(QString, shownBefore);
        QFETCH(QString, stored);
        const int id = db->scalar("select id from accounts_dep.person where fio='" + worker + "'").toInt();
        // Pads the stored name with spaces, so the test also checks that the editor shows it
        // trimmed.
        db->exec("update accounts_dep.person set fio=' " + worker + " ' where id=" + QString::number(id));
        BooksHarness app(*db);
        inBook<TForm5>(app, Form5, [&](TForm5 *list) {
            // The editor's lists keep their choice from an earlier opening: here the last department.
            whileShown<TForm2>(app, [&] { click(list->Button1); }, [&](TForm2 *editor) {
                // An add editor is opened, set to the last department and cancelled. If the change
                // editor kept that choice, shownBefore would not match.
                editor->LCB_department->setCurrentIndex(editor->LCB_department->count() - 1);
                click(editor->Button2);
            });
            // The list shows the stored text untrimmed, so the row is found by the padded name.
            QVERIFY(choose(list->DBGrid1, "fio", " " + worker + " "));
            whileShown<TForm2>(app, [&] { click(list->Button2); }, [&](TForm2 *editor) {
                QCOMPARE(editor->windowTitle(), QString("Изменение данных работника"));
                QCOMPARE(editor->Tag, 2);
                QCOMPARE(editor->Edit1->text(), worker);
                QCOMPARE(editor->LCB_department->currentText(), shownBefore);
                if (!picked.isEmpty())
                    editor->LCB_department->setCurrentIndex(editor->LCB_department->findText(picked));
                // end(false) puts the cursor after the last character without selecting, so the
                // typed text is appended.
                editor->Edit1->end(false);
                typeText(editor->Edit1, "ов");
                click(editor->Button1);
            });
            // After a change, the list itself closes.
            QVERIFY(!list->isVisible());
        });
        // The saved name is the trimmed one plus the suffix: " Иванов Иван " becomes "Иванов
        // Ивановов".
        QCOMPARE(db->scalar("select fio from accounts_dep.person where id=" + QString::number(id)).toString(), worker + "ов");
        QCOMPARE(departmentOf(worker + "ов"), stored);
        QVERIFY(app.dialogs->problems.isEmpty());
    }

    // A worker renamed on another workstation after the list was read keeps that name: the editor shows the
    // list's row, and its save is refused rather than writing the old name back with its own change.
    void workerChangedSinceTheListWasReadIsNotOverwritten()
    {
        BooksHarness app(*db);
        inBook<TForm5>(app, Form5, [&](TForm5 *list) {
            QVERIFY(choose(list->DBGrid1, "fio", "Иванов Иван"));
            // Renames the row behind the list's back, after the list has read it.
            db->exec("update accounts_dep.person set fio='Иванов Иван Петрович' where fio='Иванов Иван'");
            whileShown<TForm2>(app, [&] { click(list->Button2); }, [&](TForm2 *editor) {
                // The editor shows the name from the list's row, not the renamed one.
                QCOMPARE(editor->Edit1->text(), QString("Иванов Иван"));
                editor->LCB_department->setCurrentIndex(editor->LCB_department->findText("Склад"));
                click(editor->Button1);
                // The save is refused and the editor stays open; Button2 then cancels it.
                QVERIFY(editor->isVisible());
                click(editor->Button2);
            });
        });
        QCOMPARE(app.dialogs->messages.size(), 1);
        QVERIFY(app.dialogs->messages[0].text.startsWith("Запись изменили на другом рабочем месте"));
        // Neither the new department nor the old name was written: Петрович keeps the seeded
        // department, and no row holds the old name.
        QCOMPARE(departmentOf("Иванов Иван Петрович"), QString("Покрасочный участок"));
        QCOMPARE(db->count("select count(*) from accounts_dep.person where fio='Иванов Иван'"), 0);
    }

    void deletingAsksAndKeepsTheRowNumber()
    {
        BooksHarness app(*db);
        // Answers are used in order: the first deletion question gets No, the second Yes.
        app.dialogs->answer(MsgAnswer::No);
        app.dialogs->answer(MsgAnswer::Yes);
        inBook<TForm5>(app, Form5, [&](TForm5 *list) {
            QVERIFY(choose(list->DBGrid1, "fio", "Петров Пётр"));
            // Answered No, so all three rows stay.
            click(list->Button3);
            QCOMPARE(shown(list->DBGrid1, "fio").size(), 3);
            click(list->Button3);
            QCOMPARE(shown(list->DBGrid1, "fio"), (QStringList{"Иванов Иван", "Сидоров Сидор"}));
            // Петров was record 2 of Иванов, Петров, Сидоров. After deletion the cursor stays at
            // position 2, now Сидоров, which is grid row 1 because grid rows count from 0.
            QCOMPARE(DataModule6->Workers.recNo(), 2);
            QCOMPARE(list->DBGrid1->currentIndex().row(), 1);
        });
        // Both clicks asked the same Yes/No question.
        QCOMPARE(app.dialogs->messages.size(), 2);
        for (const auto &m : app.dialogs->messages) {
            QCOMPARE(m.text, QString("Удалить работника?"));
            QCOMPARE(m.title, QString("Удаление"));
            QVERIFY(m.icon == MsgIcon::Question && m.buttons == MsgButtons::YesNo);
        }
        QCOMPARE(db->count("select count(*) from accounts_dep.person where fio='Петров Пётр'"), 0);
        QCOMPARE(db->count("select count(*) from accounts_dep.person"), 2);
    }

    // A worker with maintenance works stays: the works' list reads its workers from this book.
    void workerWithMaintenanceWorksIsNotDeleted()
    {
        const int ivanov = db->scalar("select id from accounts_dep.person where fio='Иванов Иван'").toInt();
        // Gives Иванов one maintenance entry, which is what blocks his deletion.
        db->addMaintenance(ivanov, 7777, 1, QDate(2024, 3, 5), 4, 250);
        BooksHarness app(*db);
        // Only the confirmation is answered. The second message is the refusal, which names the
        // count of works.
        app.dialogs->answer(MsgAnswer::Yes);
        inBook<TForm5>(app, Form5, [&](TForm5 *list) {
            QVERIFY(choose(list->DBGrid1, "fio", "Иванов Иван"));
            click(list->Button3);
        });
        QCOMPARE(app.dialogs->messages.size(), 2);
        QVERIFY(app.dialogs->messages[1].text.startsWith("У работника есть хоз. работы (1). Удалить его нельзя"));
        QCOMPARE(db->count("select count(*) from accounts_dep.person where fio='Иванов Иван'"), 1);
    }

    // The search is a literal prefix, letter case ignored; the arrows move the list from the search box.
    void searchAsYouType_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("listed");
        // A lower-case "ив" finds "Иванов Иван", so letter case is ignored.
        QTest::newRow("lower-case prefix") << "ив" << QStringList{"Иванов Иван"};
        // A quote in the search text must neither break the query nor be dropped.
        QTest::newRow("quote") << "о'б" << QStringList{"О'Брайен Патрик"};
        QTest::newRow("percent is a character") << "5" << QStringList{"50% Нормы"};
        // If "_" acted as a LIKE wildcard it would match every non-empty name, so all six rows
        // would be listed.
        QTest::newRow("underscore is a character") << "_" << QStringList{"_Служебный"};
        // "ван" occurs inside "Иванов Иван" but not at its start, so nothing is listed.
        QTest::newRow("prefix only") << "ван" << QStringList{};
    }
    void searchAsYouType()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, listed);
        // Three more workers make six rows, which clearing the search must bring back.
        db->exec("insert into accounts_dep.person(fio) values ('О''Брайен Патрик'), ('50% Нормы'), ('_Служебный')");
        BooksHarness app(*db);
        inBook<TForm5>(app, Form5, [&](TForm5 *list) {
            typeText(list->Edit1, text);
            QCOMPARE(shown(list->DBGrid1, "fio"), listed);
            list->Edit1->clear();
            QCOMPARE(shown(list->DBGrid1, "fio").size(), 6);
        });
    }

    void searchBoxKeysMoveTheListAndDoNothingElse()
    {
        BooksHarness app(*db);
        inBook<TForm5>(app, Form5, [&](TForm5 *list) {
            // Upper-case letters also match: "ПЕ" finds Петров.
            typeText(list->Edit1, "ПЕ");
            QCOMPARE(list->Edit1->text(), QString("ПЕ"));
            QCOMPARE(shown(list->DBGrid1, "fio"), QStringList{"Петров Пётр"});
            list->Edit1->clear();
            Dataset &workers = DataModule6->Workers;
            // Two presses of Down from record 1 reach record 3, which is grid row 2.
            key(list->Edit1, Qt::Key_Down);
            key(list->Edit1, Qt::Key_Down);
            QCOMPARE(workers.recNo(), 3);
            QCOMPARE(list->DBGrid1->currentIndex().row(), 2);
            key(list->Edit1, Qt::Key_Up);
            QCOMPARE(workers.recNo(), 2);
            // After "Си", Left and Home go to the list: the text cursor stays at 2.
            typeText(list->Edit1, "Си");
            key(list->Edit1, Qt::Key_Left);
            key(list->Edit1, Qt::Key_Home);
            QCOMPARE(list->Edit1->cursorPosition(), 2);
            list->Edit1->setCursorPosition(0);
            // Delete at position 0 removes nothing, and End leaves the cursor at 0.
            key(list->Edit1, Qt::Key_Delete);
            key(list->Edit1, Qt::Key_End);
            QCOMPARE(list->Edit1->text(), QString("Си"));
            QCOMPARE(list->Edit1->cursorPosition(), 0);
            list->Edit1->setCursorPosition(2);
            // Backspace still edits: "Си" becomes "С".
            key(list->Edit1, Qt::Key_Backspace);
            QCOMPARE(list->Edit1->text(), QString("С"));
        });
    }

    // Both pickers open the list the same way and hand the chosen worker back.
    void pickerHandsTheChosenWorkerBack_data()
    {
        // The mode ends up in the list's Tag; both values must behave alike.
        QTest::addColumn<int>("mode");
        QTest::newRow("shift entry editor") << 1;
        QTest::newRow("maintenance editor") << 24;
    }
    void pickerHandsTheChosenWorkerBack()
    {
        QFETCH(int, mode);
        BooksHarness app(*db);
        // Text left in the search box before opening, which the picker must clear.
        Form5->Edit1->setText("Си");
        QString name;
        int id = 0;
        int picks = 0;
        // Records what the picker hands back and how often, so a second or a missing call shows up
        // in picks.
        auto onPick = [&](const Dataset &row) {
            name = row.text("fio").trimmed();
            id = row.toInt("id");
            ++picks;
        };
        whileShown<TForm5>(app, [&] { Form5->openAsPicker(mode, onPick); }, [&](TForm5 *list) {
            QCOMPARE(list->Tag, mode);
            QCOMPARE(list->Button2->text(), QString("Выбрать"));
            QVERIFY(list->Button2->isDefault());
            QVERIFY(!list->Button1->isVisible() && !list->Button3->isVisible());
            QVERIFY(list->Edit1->isVisible());
            QVERIFY(list->Edit1->text().isEmpty());
            QCOMPARE(shown(list->DBGrid1, "fio").size(), 3);
            // Lower-case "п" leaves only Петров; double-clicking row 0 picks him and closes the
            // list.
            typeText(list->Edit1, "п");
            doubleClickRow(list->DBGrid1, 0);
            QVERIFY(!list->isVisible());
        });
        QCOMPARE(picks, 1);
        QCOMPARE(name, QString("Петров Пётр"));
        QCOMPARE(id, db->scalar("select id from accounts_dep.person where fio='Петров Пётр'").toInt());
        // The picker closes the Workers dataset when it closes.
        QVERIFY(!DataModule6->Workers.isOpen());

        // Nothing matches: "Выбрать" hands nothing back and still closes the list.
        whileShown<TForm5>(app, [&] { Form5->openAsPicker(mode, onPick); }, [&](TForm5 *list) {
            // "Я" matches no name, so the dataset is empty and Выбрать must not call onPick; picks
            // stays 1.
            typeText(list->Edit1, "Я");
            QVERIFY(DataModule6->Workers.isEmpty());
            click(list->Button2);
            QVERIFY(!list->isVisible());
        });
        QCOMPARE(picks, 1);
        QVERIFY(app.dialogs->problems.isEmpty());
    }

    // The wheel steps the focused drop-down list by one entry per notch, wherever the mouse is.
    void wheelStepsTheFocusedList()
    {
        BooksHarness app(*db);
        // The editor is shown directly here, not from the list, so its drop-down lists are filled
        // first.
        Form2->reopenLookups();
        whileShown<TForm2>(app, [] { showModal(Form2); }, [&](TForm2 *editor) {
            editor->LCB_staffpos->setCurrentIndex(0);
            editor->LCB_department->setCurrentIndex(0);
            editor->LCB_staffpos->setFocus();
            // Sends one vertical wheel event at the widget's centre; an angle delta of -120 is one
            // notch down.
            auto wheel = [](QWidget *over, int delta) {
                const QPointF at(over->width() / 2.0, over->height() / 2.0);
                QWheelEvent e(at, over->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
                QApplication::sendEvent(over, &e);
            };
            // Over the window's own area (a real wheel reaches it from the frame or a label), then over
            // another list.
            wheel(editor, -120);
            // A notch down over the window's own area steps the focused position list from 0 to 1.
            QCOMPARE(editor->LCB_staffpos->currentIndex(), 1);
            // Over the department list, it is still the focused position list that moves, to 2.
            wheel(editor->LCB_department, -120);
            QCOMPARE(editor->LCB_staffpos->currentIndex(), 2);
            wheel(editor, 120);
            QCOMPARE(editor->LCB_staffpos->currentIndex(), 1);
            // The department list stays at 0, and roles, never set, stays at -1.
            QCOMPARE(editor->LCB_department->currentIndex(), 0);
            QCOMPARE(editor->LCB_roles->currentIndex(), -1);
            // Cancelled, so the person count stays at the seeded 3.
            click(editor->Button2);
        });
        QCOMPARE(db->count("select count(*) from accounts_dep.person"), 3);
    }
};

// QTEST_MAIN builds a full QApplication, which the forms' widgets need; the moc include supplies
// the meta-object code for the Q_OBJECT class in this file.
QTEST_MAIN(TestWorkers)
#include "test_refbooks_workers.moc"

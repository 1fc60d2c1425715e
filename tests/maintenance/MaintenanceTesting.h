// What the maintenance tests share: the list opened from the journal, the editor's pickers answered.
#pragma once

#include "AppHarness.h"
#include "DbGrid.h"
#include "Unit1.h"
#include "Unit24.h"
#include "Unit25.h"
#include "Unit26.h"
#include "Unit5.h"
#include "Unit6.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace maintenance_testing {

inline void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

inline void setBox(QLineEdit *box, const QString &text)
{
    box->clear();
    testing::typeText(box, text);
}

// Logs in with full rights, sets the journal to the date and runs script in the maintenance list that
// "Хоз. работы" opens.
inline void inList(testing::AppHarness &app, const QDate &date, std::function<void(TForm25 *)> script)
{
    app.dialogs->onModal<TForm25>(std::move(script));
    app.login("9583", [date](TForm1 *journal) {
        journal->DateT->setDate(date);
        click(journal->Button5);
    });
}

// Runs script in the editor that the list's button opens.
inline void inEditor(testing::AppHarness &app, QPushButton *button, std::function<void(TForm24 *)> script)
{
    app.dialogs->onModal<TForm24>(std::move(script));
    click(button);
}

// Answers the next worker picker with the worker's row.
inline void queueWorkerPick(testing::AppHarness &app, int worker)
{
    app.dialogs->onModal<TForm5>([worker](TForm5 *list) {
        QCOMPARE(list->Tag, 24);
        QCOMPARE(list->Button2->text(), QString("Выбрать"));
        QVERIFY(DataModule6->Workers.locate("id", worker));
        click(list->Button2);
    });
}

// Answers the next nomenclature picker with the group's row.
inline void queueGroupPick(testing::AppHarness &app, qint64 group)
{
    app.dialogs->onModal<TForm26>([group](TForm26 *list) {
        QVERIFY(list->item.locate("id", group));
        click(list->Button1);
    });
}

// The texts the list shows in one column, top to bottom.
inline QStringList shown(const TForm25 *list, const QString &field)
{
    QStringList texts;
    for (int row = 0; row < list->DBGrid1->model()->rowCount(); ++row)
        texts << list->DBGrid1->cellText(row, field);
    return texts;
}

} // namespace maintenance_testing

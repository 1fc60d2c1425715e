// What the maintenance tests share: the list opened from the journal, the editor's pickers answered.
#pragma once

#include "AppHarness.h"
#include "DbGrid.h"
#include "ScreenTesting.h"
#include "Unit1.h"
#include "Unit24.h"
#include "Unit25.h"
#include "Unit26.h"
#include "Unit6.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace maintenance_testing {

// Logs in with full rights, sets the journal to the date and runs script in the maintenance list that
// "Хоз. работы" opens.
inline void inList(testing::AppHarness &app, const QDate &date, std::function<void(TForm25 *)> script)
{
    app.dialogs->onModal<TForm25>(std::move(script));
    testing::inJournal(app, [date](TForm1 *journal) {
        journal->DateT->setDate(date);
        testing::click(journal->Button5);
    });
}

// Runs script in the editor that the list's button opens.
inline void inEditor(testing::AppHarness &app, QPushButton *button, std::function<void(TForm24 *)> script)
{
    testing::whileShown<TForm24>(app, [button] { testing::click(button); }, std::move(script));
}

// Answers the next nomenclature picker with the group's row.
inline void queueGroupPick(testing::AppHarness &app, qint64 group)
{
    app.dialogs->onModal<TForm26>([group](TForm26 *list) {
        QVERIFY(list->item.locate("id", group));
        testing::click(list->Button1);
    });
}

} // namespace maintenance_testing

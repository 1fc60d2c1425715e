// What the timesheet tests share: a small workshop, timesheet rows written straight into the database, and
// how a grid colours its cells.
#pragma once

#include "AppHarness.h"
#include "Clock.h"
#include "DbGrid.h"
#include "ScreenTesting.h"
#include "Unit1.h"

#include <QComboBox>
#include <QMap>

namespace timesheet_testing {

// A fresh database with three workers and the operation of their journal entries, and the clock set.
class Workshop {
protected:
    std::unique_ptr<testing::TestDatabase> db;
    int ivanov = 0, petrov = 0, sidorov = 0, op = 0;

    void open(const QDate &today)
    {
        db = std::make_unique<testing::TestDatabase>();
        ivanov = db->addWorker("Иванов Иван Иванович");
        petrov = db->addWorker("Петров Пётр Петрович");
        sidorov = db->addWorker("Сидоров Сидор Сидорович");
        op = db->addOperation("Вагонка 12х96", "Строжка", 1.5);
        platform::Clock::set(QDateTime(today, QTime(9, 0)));
    }
    void close()
    {
        platform::Clock::set({});
        db.reset();
    }
};

// A timesheet row of a worker for a shift (keyColumn "smena") or a work kind ("i_type"); days: day -> hours.
inline void addTimesheetRow(const testing::TestDatabase &db, int worker, const QString &keyColumn, int key,
                            int month, int year, const QMap<int, int> &days)
{
    QString columns = QString("w_id, %1, month, year").arg(keyColumn);
    QString values = QString("%1, %2, %3, %4").arg(worker).arg(key).arg(month).arg(year);
    for (auto it = days.cbegin(); it != days.cend(); ++it) {
        columns += QString(", d%1").arg(it.key());
        values += QString(", %1").arg(it.value());
    }
    if (keyColumn == "smena")
        columns += ", i_type", values += ", 0";
    db.exec(QString("insert into accounts_dep.h_tabel(%1) values (%2)").arg(columns, values));
}

inline QColor titleColour(const platform::DbGrid *grid, int column)
{
    return grid->model()->headerData(column, Qt::Horizontal, Qt::ForegroundRole).value<QColor>();
}

inline QColor cellColour(const platform::DbGrid *grid, int row, int column, int role = Qt::ForegroundRole)
{
    return grid->model()->data(grid->model()->index(row, column), role).value<QColor>();
}

inline bool cellBold(const platform::DbGrid *grid, int row, int column)
{
    return grid->model()->data(grid->model()->index(row, column), Qt::FontRole).value<QFont>().bold();
}

// The user picks an item of a list.
inline void pick(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

} // namespace timesheet_testing

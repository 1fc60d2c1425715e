// Windows remember their frame and their grids' column widths, and come back onto a screen that is there.
#include "Connection.h"
#include "DbGrid.h"
#include "Form.h"
#include "WindowMemory.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace platform;

namespace {

// A resizable screen with one grid of three columns.
struct GridScreen {
    Form form;
    // Once added to the form's layout the grid is parented to the form, which deletes it.
    QTableView *grid = new QTableView;
    // Two rows and three columns, so the header has a section 1 to resize and remember.
    QStandardItemModel model{2, 3};
    GridScreen()
    {
        auto *layout = new QVBoxLayout(&form);
        layout->addWidget(grid);
        grid->setModel(&model);
    }
};

} // namespace

class TestWindowMemory : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function, so an installed memory never reaches the next test.
    void cleanup() { WindowMemory::uninstall(); }

    void savedFrameComesBackOnAScreen_data()
    {
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QRect>("shown");
        const QRect left(0, 0, 1920, 1080);
        QTest::newRow("on the screen: as it was") << QRect(100, 50, 800, 600) << QRect(100, 50, 800, 600);
        QTest::newRow("second monitor: kept") << QRect(2000, 50, 800, 600) << QRect(2000, 50, 800, 600);
        // The frame's right edge at 2300 is past the first screen's 1920, so x becomes 1920 - 800
        // = 1120 and the other values stay.
        QTest::newRow("over the right edge: pushed in") << QRect(1500, 50, 800, 600) << QRect(1120, 50, 800, 600);
        QTest::newRow("above the top: pushed down") << QRect(100, -300, 800, 600) << QRect(100, 0, 800, 600);
        // The left screen's centre is (959, 539), so the expected frame starts at (560, 240): the
        // same as (1920 - 800) / 2 and (1080 - 600) / 2.
        QTest::newRow("monitor gone: centred on the first")
            << QRect(5000, 2000, 800, 600) << QRect(left.center().x() - 399, left.center().y() - 299, 800, 600);
        QTest::newRow("larger than the screen: shrunk") << QRect(0, 0, 2500, 1500) << QRect(0, 0, 1920, 1080);
        Q_UNUSED(left);
    }
    void savedFrameComesBackOnAScreen()
    {
        QFETCH(QRect, saved);
        QFETCH(QRect, shown);
        const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
        QCOMPARE(WindowMemory::onScreen(saved, screens), shown);
    }

    // The journal shows each shift's dataset in one grid: a dragged width stays when the shift changes.
    void draggedWidthsSurviveAnotherDataset()
    {
        Connection connection("grid");
        Dataset first(connection), second(connection);
        DbGrid grid;
        // The third column's last field hides it; the test checks that it is still hidden after
        // the dataset is swapped.
        grid.setColumns({{"a", "A", 80}, {"b", "B", 90}, {"c", "C", 50, Qt::AlignLeft, false}});
        grid.setDataset(&first);
        // Column 1 is dragged from its declared 90 to 170 while the first dataset is shown.
        grid.horizontalHeader()->resizeSection(1, 170);
        grid.setDataset(&second);
        QCOMPARE(grid.columnWidth(0), 80);
        QCOMPARE(grid.columnWidth(1), 170);
        QVERIFY(grid.isColumnHidden(2));
    }

    void aScreenReturnsAsItWasLeft()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("windows.ini");
        // The memory writes to a file in a temporary directory, so every run starts with nothing
        // remembered.
        WindowMemory::install(file);
        {
            GridScreen first;
            first.form.show();
            // The frame is set after show(), so it is this frame, not a default one, that is
            // remembered when the form hides.
            first.form.setGeometry(40, 30, 500, 320);
            first.grid->horizontalHeader()->resizeSection(1, 211);
            first.form.hide();
        }
        GridScreen again;
        again.form.show();
        QCOMPARE(again.form.geometry(), QRect(40, 30, 500, 320));
        QCOMPARE(again.grid->horizontalHeader()->sectionSize(1), 211);

        // A grid laid out anew (another column count) keeps its own widths.
        again.form.hide();
        GridScreen wider;
        // With four columns instead of the saved three, the saved widths do not fit and must not
        // be applied.
        wider.model.setColumnCount(4);
        // The width is read before show() so it is the header's own width, not a remembered one.
        const int standard = wider.grid->horizontalHeader()->sectionSize(1);
        wider.form.show();
        QCOMPARE(wider.grid->horizontalHeader()->sectionSize(1), standard);

        // Without the memory installed nothing is kept.
        wider.form.hide();
        WindowMemory::uninstall();
        GridScreen plain;
        plain.form.show();
        // A fresh screen without the memory does not take the frame the first screen left behind.
        QVERIFY(plain.form.geometry() != QRect(40, 30, 500, 320));
    }
};

QTEST_MAIN(TestWindowMemory)
#include "test_window_memory.moc"

#include "DbLookupCombo.h"
#include "RefbookTesting.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"
#include "Unit8.h"
#include "Unit9.h"
#include <QLineEdit>
#include <QPushButton>
using namespace platform;
using namespace refbooks_testing;
class Shots : public QObject {
    Q_OBJECT
private slots:
    void shots()
    {
        // Numbers are formatted in the Russian locale before any screen is built, so the shots
        // show them as the program does.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        testing::TestDatabase db("tabel_demo");
        testing::AppHarness app(db);
        // Each shot is the widget grabbed as a pixmap and written as a PNG named after the screen;
        // a failed save fails the test.
        auto save = [](QWidget *w, const QString &name) { QVERIFY(w->grab().save("/tmp/shots/refbooks/" + name + ".png")); };
        inJournal(app, [&](TForm1 *j) {
            fromMenu<TForm5>(app, j->N1, [&](TForm5 *l) {
                save(l, "TForm5_list");
                // Selects the worker on the fourth row by its fio text, so the editor opened next
                // shows an existing worker.
                choose(l->DBGrid1, "fio", l->DBGrid1->cellText(3, "fio"));
                whileShown<TForm2>(app, [&] { click(l->Button2); }, [&](TForm2 *e) { save(e, "TForm2_change"); });
            });
            fromMenu<TForm3>(app, j->N3, [&](TForm3 *l) {
                save(l, "TForm3_list");
                choose(l->DBGrid1, "marka", "Вагонка штиль 14х120х3000");
                whileShown<TForm7>(app, [&] { click(l->Button2); }, [&](TForm7 *e) { save(e, "TForm7_change"); });
            });
            fromMenu<TForm8>(app, j->N6, [&](TForm8 *l) {
                save(l, "TForm8_list");
                whileShown<TForm9>(app, [&] { click(l->Button2); }, [&](TForm9 *e) { save(e, "TForm9_change"); });
            });
        });
        // The lists are also opened as pickers with a callback that ignores the chosen row; only
        // their look is captured.
        whileShown<TForm5>(app, [&] { Form5->openAsPicker(1, [](const Dataset &) {}); }, [&](TForm5 *l) {
            // One letter is typed into the picker's Edit1 before its shot.
            testing::typeText(l->Edit1, "с");
            save(l, "TForm5_picker");
        });
        whileShown<TForm3>(app, [&] { Form3->openAsPicker(1, [](const Dataset &) {}); }, [&](TForm3 *l) { save(l, "TForm3_picker"); });
        whileShown<TForm8>(app, [&] { Form8->openAsPicker(1, [](const Dataset &) {}); }, [&](TForm8 *l) { save(l, "TForm8_picker"); });
    }
};
QTEST_MAIN(Shots)
#include "shots_refbooks.moc"

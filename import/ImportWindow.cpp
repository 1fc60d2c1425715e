/*
 * Runs the legacy import under a modal progress dialog, then shows a message box with the summary,
 * or with the ImportError text and an error icon. Each progress report from run() becomes the
 * dialog's label and value. The dialog's cancel button makes the callback return false, which
 * makes the import stop with an ImportError.
 */
#include "ImportWindow.h"

#include "LegacyImport.h"
#include "Messages.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <algorithm>

namespace LegacyImport {

void runWithProgressWindow(platform::Connection &main, QWidget *parent)
{
    QProgressDialog window(parent);
    window.setWindowTitle("Импорт из прежней базы");
    window.setCancelButtonText("Прервать");
    window.setWindowModality(Qt::ApplicationModal);
    window.setMinimumDuration(0);
    // With auto-close and auto-reset off, reaching the maximum at the end of one table neither
    // hides the dialog nor resets it before the next table.
    window.setAutoClose(false);
    window.setAutoReset(false);
    window.setMinimumWidth(420);
    window.setLabelText(QString("Подключение к источникам данных «%1» и «%2»…").arg(SourceDataSource, TargetDataSource));
    window.show();
    // Lets the dialog paint before the blocking connection step inside run().
    QCoreApplication::processEvents();

    QString outcome;
    platform::MsgIcon icon = platform::MsgIcon::Information;
    try {
        const Summary summary = run(main, [&window](const Progress &p) {
            window.setLabelText(p.text());
            // A table with no rows would give a 0..0 range, which the dialog shows as a busy
            // indicator instead of a bar.
            window.setMaximum(std::max(p.total, 1));
            window.setValue(p.done);
            QCoreApplication::processEvents();
            // Returning false stops the import, which throws ImportError and lands in the catch
            // below.
            return !window.wasCanceled();
        });
        outcome = "Импорт завершён.\n\n" + summary.text();
    } catch (const ImportError &e) {
        outcome = e.text();
        icon = platform::MsgIcon::Error;
    }
    window.hide();
    platform::messageBox(outcome, icon == platform::MsgIcon::Error ? "Ошибка" : "Импорт", icon, platform::MsgButtons::Ok);
}

} // namespace LegacyImport

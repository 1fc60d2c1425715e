/*
 * A Watcher installed as an application-wide event filter restores a Form window on Show and saves
 * it on Hide. Each entry lives in an INI group keyed by class name plus object name. save writes
 * the frame and, for each table view, its column widths as gridN. restore pulls the frame back
 * onto a screen and keeps a fixed window's size. It applies widths only when the column count
 * matches.
 */
#include "WindowMemory.h"

#include "Form.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <memory>

namespace platform::WindowMemory {

namespace {

// Watches every screen of the program being shown and hidden.
class Watcher : public QObject {
public:
    explicit Watcher(QString file) : file(std::move(file)) {}
    QString file;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        auto *form = qobject_cast<Form *>(watched);
        // Only top-level Form windows are remembered; child widgets and other windows are ignored.
        if (!form || !form->isWindow())
            return false;
        if (event->type() == QEvent::Show)
            restore(form);
        else
            save(form);
        // Never consumes the event, so showing and hiding go on as usual.
        return false;
    }
};

std::unique_ptr<Watcher> &watcher()
{
    static std::unique_ptr<Watcher> current;
    return current;
}

QString windowKey(const QWidget *window)
{
    const QString name = window->objectName();
    // Without an object name the class name alone is the key, so two windows of one class share
    // one entry.
    return QString(window->metaObject()->className()) + (name.isEmpty() ? QString() : "." + name);
}

bool resizable(const QWidget *window)
{
    return window->minimumSize() != window->maximumSize();
}

} // namespace

QString defaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/tabel/windows.ini";
}

void install(const QString &file)
{
    // Any earlier watcher is removed first, so only one watcher ever filters.
    uninstall();
    watcher() = std::make_unique<Watcher>(file);
    qApp->installEventFilter(watcher().get());
}

void uninstall()
{
    if (watcher())
        qApp->removeEventFilter(watcher().get());
    watcher().reset();
}

void save(QWidget *window)
{
    if (!watcher())
        return;
    QSettings settings(watcher()->file, QSettings::IniFormat);
    settings.beginGroup(windowKey(window));
    settings.setValue("geometry", window->geometry());
    const QList<QTableView *> grids = window->findChildren<QTableView *>();
    // Grids are numbered in findChildren order; restore relies on the same order to match widths.
    for (int g = 0; g < grids.size(); ++g) {
        const QHeaderView *header = grids[g]->horizontalHeader();
        QVariantList widths;
        for (int c = 0; c < header->count(); ++c)
            widths << header->sectionSize(c);
        settings.setValue(QString("grid%1").arg(g), widths);
    }
}

void restore(QWidget *window)
{
    if (!watcher())
        return;
    QSettings settings(watcher()->file, QSettings::IniFormat);
    settings.beginGroup(windowKey(window));
    const QRect saved = settings.value("geometry").toRect();
    if (saved.isValid()) {
        QList<QRect> screens;
        for (const QScreen *s : QGuiApplication::screens())
            screens << s->availableGeometry();
        QRect frame = onScreen(saved, screens);
        // A fixed-size window keeps its own size and takes only the saved position.
        if (!resizable(window))
            frame.setSize(window->size());
        window->setGeometry(frame);
    }
    const QList<QTableView *> grids = window->findChildren<QTableView *>();
    for (int g = 0; g < grids.size(); ++g) {
        const QVariantList widths = settings.value(QString("grid%1").arg(g)).toList();
        QHeaderView *header = grids[g]->horizontalHeader();
        // Widths of another layout of the grid (a newer program's) are not applied.
        if (widths.size() != header->count())
            continue;
        for (int c = 0; c < widths.size(); ++c)
            if (widths[c].toInt() > 0)
                header->resizeSection(c, widths[c].toInt());
    }
}

QRect onScreen(const QRect &saved, const QList<QRect> &screens)
{
    if (screens.isEmpty())
        return saved;
    QRect target = screens.first();
    qint64 best = 0;
    for (const QRect &s : screens) {
        const QRect common = s.intersected(saved);
        // A 64-bit product keeps large overlap areas from overflowing int.
        const qint64 area = qint64(common.width()) * common.height();
        if (area > best) {
            best = area;
            target = s;
        }
    }
    QRect r(saved.topLeft(), saved.size().boundedTo(target.size()));
    // Example: a 800x600 frame saved at (3000,100) with one screen of 0,0 1920x1040 overlaps
    // nothing. It is centred there at left 560, top 220.
    if (best == 0)
        r.moveCenter(target.center());
    // The clamps keep the frame fully on the target. Example: a 600x400 frame at (1500,900) on
    // that screen ends at left 1320, top 640.
    r.moveLeft(std::clamp(r.left(), target.left(), target.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), target.top(), target.bottom() - r.height() + 1));
    return r;
}

} // namespace platform::WindowMemory

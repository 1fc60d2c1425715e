#include "LiveReread.h"

#include "DbGrid.h"
#include "Form.h"

#include <QScrollBar>

namespace platform {

bool isTopScreen(const Form *screen)
{
    const Form *top = activeModalForm();
    return top == nullptr || top == screen;
}

void keepingPlace(DbGrid &grid, const QString &keyField, const std::function<void()> &reread)
{
    Dataset *shown = grid.dataset();
    const QVariant key = shown && shown->hasField(keyField) ? shown->value(keyField) : QVariant();
    const int recNo = shown ? shown->recNo() : 0;
    const int scrolled = grid.verticalScrollBar()->value();
    const int across = grid.horizontalScrollBar()->value();
    reread();
    shown = grid.dataset();
    if (shown && !shown->isEmpty() && !(key.isValid() && shown->locate(keyField, key)) && recNo > 0)
        shown->setRecNo(std::min(recNo, shown->recordCount()));
    grid.verticalScrollBar()->setValue(scrolled);
    grid.horizontalScrollBar()->setValue(across);
}

} // namespace platform

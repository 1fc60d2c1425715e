/*
 * Re-reads datasets while keeping the user's place. The current row's key and row number are noted
 * first, then the re-read runs. goBack then locates the key, or falls back to the same row number
 * capped at the new count. keepingPlace also puts both scroll bars back, and isTopScreen tests
 * whether a screen is the top of the modal stack.
 */
#include "LiveReread.h"

#include "DbGrid.h"
#include "Form.h"

#include <QScrollBar>

namespace platform {

namespace {

// After a re-read: the row with the key, or the row of the number the cursor stood on before.
void goBack(Dataset *shown, const QString &keyField, const QVariant &key, int recNo)
{
    // Example: the cursor was on row 15 and the key is gone after the re-read, which returns 12
    // rows. setRecNo(12) then puts the cursor on the last row.
    if (shown && !shown->isEmpty() && !(key.isValid() && shown->locate(keyField, key)) && recNo > 0)
        shown->setRecNo(std::min(recNo, shown->recordCount()));
}

} // namespace

bool isTopScreen(const Form *screen)
{
    const Form *top = activeModalForm();
    return top == nullptr || top == screen;
}

void keepingPlace(DbGrid &grid, const QString &keyField, const std::function<void()> &reread)
{
    Dataset *shown = grid.dataset();
    // When the key field is missing the key stays invalid, so only the row number is used.
    const QVariant key = shown && shown->hasField(keyField) ? shown->value(keyField) : QVariant();
    const int recNo = shown ? shown->recNo() : 0;
    const int scrolled = grid.verticalScrollBar()->value();
    const int across = grid.horizontalScrollBar()->value();
    reread();
    goBack(grid.dataset(), keyField, key, recNo);
    // Scroll positions are set after the cursor moves, so they end where they were before.
    grid.verticalScrollBar()->setValue(scrolled);
    grid.horizontalScrollBar()->setValue(across);
}

void reopenAt(Dataset &dataset, const QString &keyField, const QVariant &key)
{
    const int recNo = dataset.recNo();
    dataset.reopen();
    goBack(&dataset, keyField, key, recNo);
}

} // namespace platform

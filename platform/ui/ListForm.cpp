/*
 * Switches a list window back from picker mode into a reference book: Tag 0, no onPick, Button2 as
 * plain "Изменить", add and delete shown, and the dataset open only while it runs modally.
 */
#include "ListForm.h"

#include <QPushButton>

namespace platform {

void openReferenceBook(ListForm *list, const QString &caption, Dataset &dataset)
{
    list->Tag = 0;
    list->onPick = nullptr;
    list->setWindowTitle(caption);
    dataset.open();
    list->Button2->setDefault(false);
    list->Button2->setText("Изменить");
    list->Button1->setVisible(true);
    list->Button3->setVisible(true);
    showModal(list);
    dataset.close();
}

} // namespace platform

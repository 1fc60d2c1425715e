/*
 * Puts one radio button per item into a QButtonGroup with the item's index as its id. buttons_
 * keeps them in the same order for access by index.
 */
#include "RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace platform {

RadioGroup::RadioGroup(const QString &caption, const QStringList &items, QWidget *parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i]);
        group_->addButton(b, i);
        layout->addWidget(b);
        buttons_ << b;
    }
}

int RadioGroup::itemIndex() const
{
    return group_->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    // value() gives null for an index out of range, so such an index leaves the choice as it was.
    if (QRadioButton *b = buttons_.value(index))
        b->setChecked(true);
}

} // namespace platform

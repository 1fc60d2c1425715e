/*
 * Fills the combo from a dataset's rows, each item showing the list field and carrying the key
 * field's text as its data. key_ holds the chosen key across reloads, which rebuild the items and
 * then choose that key again.
 */
#include "DbLookupCombo.h"

#include "Dataset.h"

namespace platform {

DbLookupCombo::DbLookupCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1, as set when no row matches, leaves key_ alone, so an unmatched key stays
        // held.
        if (index >= 0)
            key_ = itemData(index);
    });
}

void DbLookupCombo::setSource(Dataset *list, const QString &keyField, const QString &listField)
{
    if (list_)
        disconnect(list_, nullptr, this, nullptr);
    list_ = list;
    keyField_ = keyField;
    listField_ = listField;
    if (list)
        connect(list, &Dataset::rowsReset, this, &DbLookupCombo::reload);
    reload();
}

QVariant DbLookupCombo::keyValue() const
{
    return currentIndex() >= 0 ? itemData(currentIndex()) : QVariant();
}

void DbLookupCombo::setKeyValue(const QVariant &key)
{
    key_ = key;
    // Items carry their keys as text, so the key is searched for by its text.
    const int index = key.isNull() ? -1 : findData(key.toString());
    setCurrentIndex(index);
}

void DbLookupCombo::reload()
{
    const QVariant keep = key_;
    {
        const QSignalBlocker block(this);
        clear();
        if (list_)
            for (int row = 0; row < list_->recordCount(); ++row)
                addItem(list_->valueAt(row, listField_).toString(), list_->valueAt(row, keyField_).toString());
    }
    setKeyValue(keep);
}

} // namespace platform

// A drop-down list over a dataset: shows one field of its rows and is chosen by another, the key.
#pragma once

#include <QComboBox>
#include <QPointer>
#include <QVariant>

namespace platform {

class Dataset;

class DbLookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DbLookupCombo(QWidget *parent = nullptr);

    // The rows come from list: keyField identifies a row, listField is what the user sees. The items
    // are read afresh whenever the dataset is opened, closed or filtered.
    void setSource(Dataset *list, const QString &keyField, const QString &listField);

    // The key of the row shown, or a null QVariant when none is.
    QVariant keyValue() const;
    // The key last set or picked, also one the list does not hold: an opener may choose a key that has
    // no row (yet), and the screen still works with it.
    QVariant heldKey() const { return key_; }
    // Chooses the row with this key; a null key (or one the list does not hold) shows none. The key is
    // kept while the list is closed and chosen again when it is read afresh.
    void setKeyValue(const QVariant &key);

private:
    void reload();

    QPointer<Dataset> list_;
    QString keyField_;
    QString listField_;
    QVariant key_;
};

} // namespace platform

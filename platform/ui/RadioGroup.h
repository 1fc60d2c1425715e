// A framed group of radio buttons, one of which is chosen, addressed by its item number.
#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace platform {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString &caption, const QStringList &items, QWidget *parent = nullptr);

    // The chosen item counted from 0, or -1 when none is.
    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton *item(int index) const { return buttons_.value(index); }

private:
    QButtonGroup *group_;
    QList<QRadioButton *> buttons_;
};

} // namespace platform

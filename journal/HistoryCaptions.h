// How the history of changes names its tables, actions and roles to users.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace HistoryCaptions {

// "Добавление", "Изменение", "Удаление" for the recorded I, U, D.
QString action(const QVariant &recorded);
// The access role of a recorded session name; "не указана" when the session did not say.
QString role(const QVariant &recorded);
// The tables the history covers, each with the caption users read.
const QList<QPair<QString, QString>> &tables();
QString table(const QVariant &recorded);

} // namespace HistoryCaptions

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

// A recorded change in words, as users read the screens: each column by its caption ("Принято", "День 13"),
// each value as the screens show it (a worker, a product or an operation by its name, dates day first, a moment
// in the workstation's time to the minute, "да" and "нет" for the acceptance mark). recorded is the json the
// period's query makes of a record: {"table", "action", "old", "new", "names": {"column=id": name}}. A change
// lists what it altered ("Принято: нет → да"); an addition or a deletion the values the row held.
QString changes(const QVariant &recorded);
// The acceptance mark as users read it: "да" for an accepted entry, "нет" for one that is not.
QString accepted(const QVariant &mark);

} // namespace HistoryCaptions

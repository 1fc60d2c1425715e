#include "HistoryCaptions.h"

#include "AccessRoles.h"

namespace HistoryCaptions {

QString action(const QVariant &recorded)
{
    const QString a = recorded.toString();
    if (a == "B")
        return "Было"; // the values a first recorded change replaced, entered before the history was kept
    return a == "I" ? "Добавление" : a == "U" ? "Изменение" : a == "D" ? "Удаление" : a;
}

QString role(const QVariant &recorded)
{
    return roleCaption(recorded.toString());
}

const QList<QPair<QString, QString>> &tables()
{
    static const QList<QPair<QString, QString>> all{
        {"smena", "Журнал смен"},  {"fatigue", "Хоз. работы"},  {"h_tabel", "Табель"},
        {"norm", "Нормы и цены"},  {"oper", "Операции"},        {"vid_oper", "Виды операций"},
        {"person", "Рабочие"},     {"closed_month", "Закрытые месяцы"}};
    return all;
}

QString table(const QVariant &recorded)
{
    for (const auto &[name, caption] : tables())
        if (name == recorded.toString())
            return caption;
    return recorded.toString();
}

} // namespace HistoryCaptions

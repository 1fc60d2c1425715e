/*
 * Turns what the change history records into text users read: action codes, role names, table
 * names, acceptance marks and whole change records. changes parses one recorded json record,
 * orders its columns by columnsOf, gives each one a caption through columnOf, and formats each
 * value through valueText according to the column's Shown kind, using the record's own "names" map
 * to show ids by name.
 */
#include "HistoryCaptions.h"

#include "AccessRoles.h"
#include "Operations.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace HistoryCaptions {

QString action(const QVariant &recorded)
{
    const QString a = recorded.toString();
    if (a == "B")
        return "Было"; // the values a first recorded change replaced, entered before the history was kept
    // Any code other than B, I, U or D is shown just as recorded.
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

// A linear search of tables(); a table not in the list keeps its recorded name.
QString table(const QVariant &recorded)
{
    for (const auto &[name, caption] : tables())
        if (name == recorded.toString())
            return caption;
    return recorded.toString();
}

QString accepted(const QVariant &mark)
{
    const QString m = mark.toString();
    if (m == "ok" || m == "да")
        return "да";
    // Any other mark is shown as stored, so an unexpected value stays visible rather than being
    // read as yes or no.
    return m.isEmpty() || m == "no" ? "нет" : m;
}

namespace {

// How a column's values read.
enum class Shown { AsStored, ByName, Date, Moment, Acceptance, ResultKind };

// shown defaults to AsStored, so a listed column without a kind shows its value as text.
struct Column {
    QString name;
    QString caption;
    Shown shown = Shown::AsStored;
};

// The columns of each table in the order its screens show them; a column not listed keeps its own name.
const QList<Column> &columnsOf(const QString &table)
{
    static const QHash<QString, QList<Column>> all{
        {"smena",
         {{"data", "Дата", Shown::Date},
          {"smena", "Смена"},
          {"w_id", "Рабочий", Shown::ByName},
          {"i_id", "Изделие", Shown::ByName},
          {"o_id", "Операция", Shown::ByName},
          {"color", "Цвет"},
          {"time", "Часы"},
          {"kol_vo", "Кол-во"},
          {"brak", "Брак"},
          {"cena", "Цена"},
          {"prize", "Премия (%)"},
          {"ok", "Принято", Shown::Acceptance},
          {"vvod", "Заведен", Shown::Moment},
          {"id_doc", "Документ ERP"},
          {"id_doc_item", "Строка документа ERP"},
          {"f_gds_qty_use", "Расход: количество"},
          {"id_gds_use", "Расход: товар"},
          {"id_cons_use", "Расход: статья"},
          {"restored_from", "Возвращена к версии №"}}},
        {"fatigue",
         {{"d_date", "Дата", Shown::Date},
          {"i_mnth", "Месяц"},
          {"i_year", "Год"},
          {"i_smena", "Смена"},
          {"id_p", "Рабочий", Shown::ByName},
          {"id_nom", "Номенклатура", Shown::ByName},
          {"id_o", "Работа", Shown::ByName},
          {"price", "Цена"},
          {"cnt", "Кол-во"},
          {"restored_from", "Возвращена к версии №"}}},
        {"h_tabel",
         {{"w_id", "Рабочий", Shown::ByName}, {"smena", "Смена"}, {"month", "Месяц"}, {"year", "Год"}, {"i_type", "Вид"}}},
        {"norm", {{"o_id", "Операция", Shown::ByName}, {"norma", "Норма"}, {"price", "Цена"}, {"prize", "Премия (%)"}}},
        {"oper",
         {{"i_id", "Изделие", Shown::ByName},
          {"vid", "Операция", Shown::ByName},
          {"naimen", "Вид продукции", Shown::ResultKind},
          {"cena_new", "Цена прайс-листа"}}},
        {"vid_oper", {{"vid", "Операция"}}},
        {"person", {{"fio", "Фамилия И.О."}, {"s_staffpos_hl", "Подразделение"}}},
        {"closed_month", {{"year", "Год"}, {"month", "Месяц"}, {"closed_at", "Закрыт", Shown::Moment}}},
    };
    // An unknown table gets this empty list; it is static because the result is returned by
    // reference.
    static const QList<Column> none;
    const auto found = all.constFind(table);
    return found == all.cend() ? none : *found;
}

Column columnOf(const QString &table, const QString &name)
{
    for (const Column &c : columnsOf(table))
        if (c.name == name)
            return c;
    // The timesheet's days.
    static const QRegularExpression day("^d([0-9]{1,2})$");
    // Only h_tabel's d1 to d99 get "День N", so d13 reads "День 13" while "d" alone or d100 keeps
    // its name; a column matched nowhere uses its name as its caption.
    if (const auto m = day.match(name); table == "h_tabel" && m.hasMatch())
        return {name, "День " + m.captured(1)};
    return {name, name};
}

QString valueText(const Column &column, const QJsonValue &value, const QJsonObject &names)
{
    // Missing and null both read as a dash, which also covers a column present on only one side of
    // an update.
    if (value.isNull() || value.isUndefined())
        return "—";
    // Numbers and booleans go through QVariant, so w_id 42 becomes "42" before any lookup.
    const QString text = value.isString() ? value.toString() : value.toVariant().toString();
    switch (column.shown) {
    case Shown::AsStored:
        return text;
    case Shown::ByName: {
        // Looked up as "w_id=42" in the record's names map; when the name is missing the value
        // reads "№ 42".
        const QJsonValue name = names.value(column.name + "=" + text);
        return name.isString() ? name.toString().trimmed() : "№ " + text;
    }
    case Shown::Date: {
        // Only the first ten characters are parsed, so a timestamp also shows as its day; text
        // that does not parse is shown unchanged.
        const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        return date.isValid() ? date.toString("dd.MM.yyyy") : text;
    }
    case Shown::Moment: {
        const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!moment.isValid())
            return text;
        // A moment recorded with its offset (a month's closing) in the workstation's time; one recorded without
        // (an entry's day of entry) as it stands, the day alone when it has no hour.
        if (moment.timeSpec() != Qt::LocalTime)
            return moment.toLocalTime().toString("dd.MM.yyyy HH:mm");
        return moment.toString(moment.time() == QTime(0, 0) ? "dd.MM.yyyy" : "dd.MM.yyyy HH:mm");
    }
    case Shown::Acceptance:
        return accepted(text);
    case Shown::ResultKind:
        return resultKindName(text.toInt());
    }
    // Reached only if shown holds a value outside the enum.
    return text;
}

} // namespace

QString changes(const QVariant &recorded)
{
    // Text that is not a json object gives an empty object, and the recorded text is then returned
    // as it is.
    const QJsonObject record = QJsonDocument::fromJson(recorded.toString().toUtf8()).object();
    if (record.isEmpty())
        return recorded.toString();
    const QString tableName = record.value("table").toString();
    const bool update = record.value("action").toString() == "U";
    const QJsonObject before = record.value("old").toObject();
    const QJsonObject after = record.value("new").toObject();
    const QJsonObject names = record.value("names").toObject();
    // A deletion has no "new" values, so the old ones describe the row; an addition has new ones.
    const QJsonObject &values = after.isEmpty() ? before : after;

    // The known columns in the screens' order, then any other one.
    QStringList order;
    for (const Column &c : columnsOf(tableName))
        order << c.name;
    // Columns not in the screens' list follow in QJsonObject's key order, which is sorted by name.
    for (const QString &key : values.keys())
        if (!order.contains(key))
            order << key;

    QStringList parts;
    for (const QString &key : order) {
        // The row's id is never listed, and neither is a column the describing values lack.
        if (key == "id" || !values.contains(key))
            continue;
        const Column column = columnOf(tableName, key);
        if (update) {
            // Only columns whose value differs appear; for example ok going from "no" to "ok"
            // gives "Принято: нет → да".
            if (before.value(key) == after.value(key))
                continue;
            parts << column.caption + ": " + valueText(column, before.value(key), names) + " → " +
                         valueText(column, after.value(key), names);
        } else if (!values.value(key).isNull()) {
            parts << column.caption + ": " + valueText(column, values.value(key), names);
        }
    }
    return parts.join("; ");
}

} // namespace HistoryCaptions

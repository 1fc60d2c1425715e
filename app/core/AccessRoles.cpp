#include "AccessRoles.h"

QString trimmedCode(const QString &typed)
{
    int begin = 0;
    int end = int(typed.size());
    while (begin < end && typed[begin].unicode() <= 32)
        ++begin;
    while (end > begin && typed[end - 1].unicode() <= 32)
        --end;
    return typed.mid(begin, end - begin);
}

Role roleForCode(const QString &code)
{
    if (code == ReportingCode)
        return Role::Reporting;
    if (code == ForemanCode)
        return Role::Foreman;
    if (code == WarehouseCode)
        return Role::Warehouse;
    for (const QString &full : FullCodes)
        if (code == full)
            return Role::Full;
    return Role::None;
}

QString sessionRoleName(Role role)
{
    switch (role) {
    case Role::Full:
        return "full";
    case Role::Foreman:
        return "foreman";
    case Role::Warehouse:
        return "warehouse";
    case Role::Reporting:
        return "reporting";
    case Role::None:
        break;
    }
    return {};
}

QList<QPair<QString, QString>> sessionRoleCaptions()
{
    return {{"full", "Полный доступ"}, {"foreman", "Мастер"}, {"warehouse", "Склад"}, {"reporting", "Отчёты"}};
}

QString roleCaption(const QString &sessionName)
{
    for (const auto &[name, caption] : sessionRoleCaptions())
        if (name == sessionName)
            return caption;
    // Sessions that did not say their role: an older build or plain SQL.
    return sessionName.isEmpty() ? "не указана" : sessionName;

}

bool mayUseTimesheetsAndReferenceBooks(Role role)
{
    return role == Role::Full;
}

bool mayAddMaintenanceWorks(Role role)
{
    return role == Role::Full || role == Role::Foreman;
}

bool mayChangeMaintenanceWorks(Role role)
{
    return role == Role::Full;
}

bool mayImportLegacyData(Role role)
{
    return role == Role::Full;
}

bool mayUseAllReports(Role role)
{
    return role == Role::Full || role == Role::Reporting;
}

bool mayRunDetailedProductReport(Role role)
{
    return role != Role::None;
}

int heldProductKind(Role role)
{
    return role == Role::Warehouse ? 1 : -1;
}

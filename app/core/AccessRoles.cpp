/*
 * Maps between the Role enum, the session names the database reports, the captions users read and
 * the default access logins, and answers which role may use which feature. accessLogin and
 * defaultAccessLogins are matched by index, so the two lists must keep the same order. The may
 * functions are plain comparisons with no shared state.
 */
#include "AccessRoles.h"

QString trimmedCode(const QString &typed)
{
    // Every character with code 32 or below counts as blank, so tabs and newlines go too; "  ab\n"
    // gives "ab", and an all-blank code gives an empty string.
    int begin = 0;
    int end = int(typed.size());
    while (begin < end && typed[begin].unicode() <= 32)
        ++begin;
    while (end > begin && typed[end - 1].unicode() <= 32)
        --end;
    return typed.mid(begin, end - begin);
}

QStringList defaultAccessLogins()
{
    return {"tabel_code_reporting", "tabel_code_foreman", "tabel_code_warehouse", "tabel_code_full",
            "tabel_code_full2"};
}

QString accessLogin(const QString &roleName)
{
    const QStringList names{"reporting", "foreman", "warehouse", "full", "full2"};
    // The name's index here picks the login at the same index, so "full2" gives the fifth login;
    // reordering either list changes every mapping.
    const int at = int(names.indexOf(roleName));
    return at < 0 ? QString() : defaultAccessLogins().at(at);
}

Role roleFromSessionName(const QString &name)
{
    // Role::None is left out because its session name is empty; an unknown or empty name falls
    // through to None.
    for (Role role : {Role::Full, Role::Foreman, Role::Warehouse, Role::Reporting})
        if (sessionRoleName(role) == name)
            return role;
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
    // Only the warehouse is held, to kind 1; every other role, None included, gets -1 and chooses.
    return role == Role::Warehouse ? 1 : -1;
}

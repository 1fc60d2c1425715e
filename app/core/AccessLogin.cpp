#include "AccessLogin.h"

#include "Connection.h"
#include "Dataset.h"

Role connectedRole(platform::Connection &connection)
{
    platform::Dataset q(connection, "select accounts_dep.caller_role() as role");
    q.open();
    return roleFromSessionName(q.text("role"));
}

Role logInWithCode(platform::Connection &connection, const QStringList &logins, const QString &code)
{
    // No login has an empty password: the server would not even be asked.
    if (code.isEmpty())
        return Role::None;
    for (const QString &login : logins) {
        if (connection.openAs(login, code) != platform::LoginOutcome::Connected)
            continue;
        const Role role = connectedRole(connection);
        if (role == Role::None) {
            // A login in no group may do nothing here: back to the start-up's login.
            connection.setConnectionString(connection.connectionString());
            connection.open();
        }
        return role;
    }
    return Role::None;
}

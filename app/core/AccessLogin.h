// The login with an access code: the database server checks the code, never the program.
#pragma once

#include "AccessRoles.h"

#include <QStringList>

namespace platform {
class Connection;
}

// Tries the trimmed code as the password of each login in turn; the first login the server lets in
// becomes the connection's login from then on, and its group is the role. Role::None when the server
// refuses the code for every login (the connection then stays as it was). A failure for another reason (no
// server, the server's access rules) throws platform::DbError with the server's text.
Role logInWithCode(platform::Connection &connection, const QStringList &logins, const QString &code);

// The role of the connection's login, as the database's groups say.
Role connectedRole(platform::Connection &connection);

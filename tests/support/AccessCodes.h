// The demo's access codes the tests log in with, as CTest gives them in the environment: no code is in a
// test's own binary.
#pragma once

#include <QString>

namespace testing {

// The code of a role: "reporting", "foreman", "warehouse", "full" or "full2" (the second full-access code).
QString accessCode(const QString &role);

} // namespace testing

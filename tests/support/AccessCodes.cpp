/*
 * Reads a role's access code from the environment; for "full2" the variable is
 * TABEL_TEST_CODE_FULL2, and an unset or empty one throws.
 */
#include "AccessCodes.h"

#include <stdexcept>

namespace testing {

QString accessCode(const QString &role)
{
    const QString code = qEnvironmentVariable(("TABEL_TEST_CODE_" + role.toUpper()).toLatin1().constData());
    if (code.isEmpty())
        throw std::runtime_error(("no access code for " + role + ": run the tests through ctest").toStdString());
    return code;
}

} // namespace testing

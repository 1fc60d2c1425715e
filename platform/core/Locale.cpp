#include "Locale.h"

#include <QLocale>
#include <QtGlobal>

namespace platform {

void installWorkstationLocale()
{
    QLocale workstation = QLocale::system();
    workstation.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(workstation);
}

void installWorkstationTimeZone()
{
    // The system's default zone file, named: read once, the same zone as when TZ is unset.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
}

} // namespace platform

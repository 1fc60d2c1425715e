#include "Locale.h"

#include <QLocale>

namespace platform {

void installWorkstationLocale()
{
    QLocale workstation = QLocale::system();
    workstation.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(workstation);
}

} // namespace platform

// How numbers read on this workstation: its own decimal separator, no thousands separators.
#pragma once

namespace platform {

// Makes the workstation's locale, without grouping of thousands, the default of every number shown.
void installWorkstationLocale();

} // namespace platform

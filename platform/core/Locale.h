// How numbers and times read on this workstation: its own decimal separator, no thousands separators,
// its own time zone.
#pragma once

namespace platform {

// Makes the workstation's locale, without grouping of thousands, the default of every number shown.
void installWorkstationLocale();

// Fixes the time zone the workstation starts in as the one local times are read in. Without it the C
// library looks at the zone file again on every conversion: a system call for each time of input a journal
// list reads. A zone the environment names already is kept.
void installWorkstationTimeZone();

} // namespace platform

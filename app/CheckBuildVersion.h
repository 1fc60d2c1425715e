// The build version guard: stops a build older than the newest one the database has seen.
#pragma once

// Sets the journal's build number and the data module's decimal separator, raises the stored
// number when this build is newer; when it is older, shows the message and ends the program and returns
// false.
bool CheckBuildVersion();

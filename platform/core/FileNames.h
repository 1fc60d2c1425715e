// Names of files the program proposes or makes from texts the user reads (report titles, export names).
#pragma once

#include <QString>

namespace platform {

// The text as a file name without its extension: characters that file systems refuse become "_", dots and
// blanks at its end go; the fallback when nothing is left.
QString fileNameFrom(const QString &text, const QString &fallback);

} // namespace platform

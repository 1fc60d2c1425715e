#include "FileNames.h"

namespace platform {

QString fileNameFrom(const QString &text, const QString &fallback)
{
    QString name = text.trimmed();
    for (QChar &c : name)
        if (QString(R"(/\:*?"<>|)").contains(c) || c.unicode() < 32)
            c = '_';
    // A title ending in "г." would give "….pdf"; some file systems refuse a name ending in a dot.
    while (name.endsWith('.') || name.endsWith(' '))
        name.chop(1);
    return name.isEmpty() ? fallback : name;
}

} // namespace platform

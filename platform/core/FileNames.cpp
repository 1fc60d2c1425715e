#include "FileNames.h"

namespace platform {

QString fileNameFrom(const QString &text, const QString &fallback)
{
    QString name = text.trimmed();
    for (QChar &c : name)
        if (QString(R"(/\:*?"<>|)").contains(c) || c.unicode() < 32)
            c = '_';
    return name.isEmpty() ? fallback : name;
}

} // namespace platform

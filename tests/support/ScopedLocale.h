// A default locale for one scope: what a test switches is put back when the scope ends, also when a check
// fails half-way and returns early.
#pragma once

#include <QLocale>

namespace testing {

// A workstation set up in Russian: the decimal comma.
inline const QLocale RussianLocale(QLocale::Russian, QLocale::Russia);

class ScopedLocale {
public:
    // Keeps the default locale as it is now, to be put back at the end of the scope.
    ScopedLocale() = default;
    // Makes locale the default until the end of the scope.
    explicit ScopedLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(previous_); }
    ScopedLocale(const ScopedLocale &) = delete;
    ScopedLocale &operator=(const ScopedLocale &) = delete;

private:
    // Constructed before the body of the constructor runs: the default of the moment.
    const QLocale previous_;
};

} // namespace testing

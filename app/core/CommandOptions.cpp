/*
 * Parses a command line into named option values and positional arguments, and reads dates and
 * months out of option text. The constructor checks everything at once, throwing CommandLineError
 * for unknown, repeated or valueless options and for surplus positionals; later calls only read
 * the map. commandMonth tries a whole month first and falls back to a full date, keeping only its
 * year and month.
 */
#include "CommandOptions.h"

#include <QRegularExpression>

CommandOptions::CommandOptions(const QStringList &args, const QStringList &accepted, const QStringList &flags)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // Element 0, the program, is positional even if it starts with --; any other argument not
        // starting with -- is positional wherever it stands.
        if (i == 0 || !arg.startsWith("--")) {
            positional_ << arg;
            continue;
        }
        if (!accepted.contains(arg))
            throw CommandLineError(QString("Неизвестный параметр %1.").arg(arg));
        if (values_.contains(arg))
            throw CommandLineError(QString("Параметр %1 указан дважды.").arg(arg));
        if (flags.contains(arg)) {
            values_.insert(arg, QString());
            continue;
        }
        // A following argument that starts with -- is taken as the next option, so a value cannot
        // begin with --: "--out --month" reports --out as missing its value.
        if (i + 1 == args.size() || args[i + 1].startsWith("--"))
            throw CommandLineError(QString("После параметра %1 не указано значение.").arg(arg));
        // The increment consumes the value so the loop does not read it as a positional argument.
        values_.insert(arg, args[++i]);
    }
    // The program's name, then at most the database and the server: a value more is a mistake (a forgotten
    // file name shifts the database into --out), not something to drop.
    if (positional_.size() > 3) {
        // The message quotes every positional after the program, so with three extra values all
        // three are shown.
        QStringList given = positional_.mid(1);
        for (QString &g : given)
            g = "«" + g + "»";
        throw CommandLineError(QString("Лишний параметр: после параметров указываются только база и сервер, а "
                                       "указано %1: %2.")
                                   .arg(given.size())
                                   .arg(given.join(", ")));
    }
}

QString CommandOptions::required(const QString &option) const
{
    if (!has(option))
        throw CommandLineError(QString("Не указан параметр %1.").arg(option));
    return value(option);
}

QDate commandDate(const QString &text, const QString &option)
{
    // The formats are tried in order; QDate::fromString rejects impossible dates such as
    // 31.02.2024, which then reach the error.
    for (const char *format : {"dd.MM.yyyy", "yyyy-MM-dd"}) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid())
            return date;
    }
    throw CommandLineError(
        QString("Параметр %1: «%2» не дата; пишите ДД.ММ.ГГГГ или ГГГГ-ММ-ДД.").arg(option, text));
}

CommandMonth commandMonth(const QString &text, const QString &option)
{
    static const QRegularExpression monthFirst(R"(^(\d{2})\.(\d{4})$)");
    static const QRegularExpression yearFirst(R"(^(\d{4})-(\d{2})$)");
    // The month must be two digits from 01 to 12; the braces fill year first, so capture 2 goes
    // before capture 1, and "3.2024" matches neither pattern nor any date format.
    if (const auto m = monthFirst.match(text); m.hasMatch() && m.captured(1).toInt() >= 1 && m.captured(1).toInt() <= 12)
        return {m.captured(2).toInt(), m.captured(1).toInt()};
    if (const auto m = yearFirst.match(text); m.hasMatch() && m.captured(2).toInt() >= 1 && m.captured(2).toInt() <= 12)
        return {m.captured(1).toInt(), m.captured(2).toInt()};
    // A full date such as 15.03.2024 or 2024-03-15 gives March 2024; the day only has to be valid.
    for (const char *format : {"dd.MM.yyyy", "yyyy-MM-dd"}) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid())
            return {date.year(), date.month()};
    }
    throw CommandLineError(
        QString("Параметр %1: «%2» не месяц; пишите ММ.ГГГГ или ГГГГ-ММ (или дату месяца).").arg(option, text));
}

// The options of a command line ("--month 03.2024 --out file.pdf") and the dates and months they carry.
#pragma once

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <stdexcept>

// Why a command did not do its work, in one line.
class CommandError : public std::runtime_error {
public:
    explicit CommandError(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString &text() const { return text_; }

private:
    QString text_;
};

// A command line that cannot be run as written.
class CommandLineError : public CommandError {
public:
    using CommandError::CommandError;
};

class CommandOptions {
public:
    // args: the program, then options each followed by its value, and the positional arguments (the
    // database and the server) in any place. Throws CommandLineError for an option not accepted, one given
    // twice or one without its value. flags: accepted options that take no value.
    CommandOptions(const QStringList &args, const QStringList &accepted, const QStringList &flags = {});

    bool has(const QString &option) const { return values_.contains(option); }
    QString value(const QString &option) const { return values_.value(option); }
    // The value; throws CommandLineError when the option is missing.
    QString required(const QString &option) const;
    // The program and the positional arguments, as the connection string reads them.
    const QStringList &positional() const { return positional_; }

private:
    QMap<QString, QString> values_;
    QStringList positional_;
};

// A date written DD.MM.YYYY or YYYY-MM-DD; throws CommandLineError naming the option otherwise.
QDate commandDate(const QString &text, const QString &option);

struct CommandMonth {
    int year = 0;
    int month = 0;
};
// A month written MM.YYYY or YYYY-MM, or any date of it; throws CommandLineError otherwise.
CommandMonth commandMonth(const QString &text, const QString &option);

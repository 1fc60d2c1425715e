// Data module: the shared connection, the named queries several screens bind to, and the scratch objects.
#pragma once

#include "ChangeFeed.h"
#include "Connection.h"
#include "Dataset.h"

#include <QString>

class TDataModule6 {
public:
    TDataModule6();
    TDataModule6(const TDataModule6 &) = delete;
    TDataModule6 &operator=(const TDataModule6 &) = delete;

    platform::Connection ADO_DB;
    // What other workstations change, for the screens that keep up with it.
    platform::ChangeFeed Changes{ADO_DB};

    platform::Dataset Workers;
    platform::Dataset Izdel;
    platform::Dataset Vid_oper;
    platform::Dataset Oper;
    platform::Dataset Smena1;
    platform::Dataset Smena2;
    platform::Dataset Smena3;
    platform::Dataset Smena4;
    // The hours timesheet of one month per shift (1, 2, 3), with the pay of the month (time timesheet).
    platform::Dataset H_Tabel_1;
    platform::Dataset H_Tabel_2;
    platform::Dataset H_Tabel_3;

    // Scratch query and commands: the caller sets the text (and parameters), then runs it.
    platform::Dataset Control;
    platform::Command DelSmena;
    platform::Command SQL_exec;
    platform::Command H_Tabel_ins;

    // Decimal separator the database expects in decimals written into statement text.
    QString DecimalDelim;

    // Runs a count statement (field "cnt"); when it is above 0 shows the message and returns 1, else 0.
    int CheckExists(const QString &sql, const QString &message, const platform::Params &params = {});
    // Replaces the first "," (or, failing that, the first ".") by DecimalDelim.
    QString FixDecimal(const QString &number) const;

    // The shift query of a shift number; anything but 2, 3 and 4 gives Smena1.
    platform::Dataset &shiftQuery(int smena);
    // The time timesheet's query of shift 1, 2 or 3.
    platform::Dataset &timesheetQuery(int smena);
    // Closes H_Tabel_1..3, so that they are read afresh when next opened.
    void closeTimesheetQueries();
};

extern TDataModule6 *DataModule6;

namespace sql {
extern const char *const Workers;
extern const char *const Izdel;
extern const char *const Vid_oper;
extern const char *const Oper;
extern const char *const Smena1;
extern const char *const Smena2;
extern const char *const Smena3;
extern const char *const Smena4;
} // namespace sql

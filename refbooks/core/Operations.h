// Operations and prices without a window: the entry price rule, the choice handed to the entry editor,
// deletion, the price list export and the norm rows' limits.
#pragma once

#include "Dataset.h"

#include <QString>

class TDataModule6;

namespace sql {
// Every operation whose product and kind exist, with its list price cena_new.
extern const char *const XLS_Rep;
extern const char *const Oper_del;
} // namespace sql

// "Готовая продукция" for naimen 0, else "Заготовки".
QString resultKindName(int naimen);

// The price a journal entry carries: the operation's smallest norm price, doubled on a weekend, then
// times 1.2 in shift 3 and times 1.5 in shift 4 (overtime); shifts 1 and 2 leave it.
double entryPrice(double normPrice, bool weekend, int shift);

// What the operations list hands to the entry editor when an operation is chosen.
struct OperationChoice {
    int IzdelId = 0;
    int OperId = 0;
    int OperNaimen = 0;
    double BasePrice = 0; // the smallest norm price
    double Price = 0;     // with the weekend and shift factors
    QString Description;  // "mark; kind; result kind"
};

// The choice made of Oper's current row for an entry on a weekend or not, in a shift.
OperationChoice operationChoice(TDataModule6 &dm, const platform::Dataset &oper, bool weekend, int shift);

// Whether an operation may be deleted: one that journal entries use may not (their entries would vanish
// from the journal and the reports); the user is told so.
bool operationDeletable(TDataModule6 &dm, int operId);
void deleteOperation(TDataModule6 &dm, int operId);

// Deletes an operation kind that no operation has; one that operations have is refused (a Refusal), since
// the journal and the reports read entries through their operation's kind; so are the maintenance works'
// two fixed kinds, which their entries name.
void deleteOperationKind(TDataModule6 &dm, int kind);

// Writes the price list of XLS_Rep into a new workbook and shows it to the user. Returns false when no
// workbook could be made (the user has been told).
bool exportPriceList(platform::Dataset &XLS_Rep);

// Deletes a norm row of an operation unless it is the operation's last one; returns whether it went.
bool deleteNormRow(TDataModule6 &dm, int operId, const QVariant &normId);

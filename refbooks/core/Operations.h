// Operations and prices without a window: the entry price rule, the choice handed to the entry editor,
// an operation added or changed, deletion, the price list export and the norm rows' limits.
#pragma once

#include "BookRows.h"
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

// An operation as the editor writes it: the product, the kind and the result kind (0 "Готовая продукция",
// else "Заготовки").
struct Operation {
    int product = 0;
    int kind = 0;
    int naimen = 0;
};

// The operation of the list's current row as the editor shows it.
Books::ShownRow shownOperation(const platform::Dataset &oper);

// Adds an operation with its first norm row (norm 0, price 0, no bonus): the list shows only operations with
// norms, and the norms are edited from the list. Returns its id. Refused (a Refusal) for the product, kind
// and result kind of another operation, and for the maintenance works' kinds, which belong to their own fixed
// operations.
int addOperation(TDataModule6 &dm, const Operation &operation);
// Rewrites an operation; refused (a Refusal) as an addition is, and once another workstation changed or
// deleted it since it was shown.
void changeOperation(TDataModule6 &dm, const Books::ShownRow &shown, const Operation &operation);

// Writes the price list of XLS_Rep into a new workbook and shows it to the user. Returns false when no
// workbook could be made (the user has been told).
bool exportPriceList(platform::Dataset &XLS_Rep);

// Deletes a norm row of an operation unless it is the operation's last one; returns whether it went.
bool deleteNormRow(TDataModule6 &dm, int operId, const QVariant &normId);

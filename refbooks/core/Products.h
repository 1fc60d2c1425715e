// Products without a window: the deletion of a product, with its journal entries or alone.
#pragma once

#include <QtGlobal>

class TDataModule6;

namespace Products {

// What goes with a product: its operations ("расценки") when the user agreed to it.
enum class Operations { Keep, Delete };

// Deletes the product's journal entries and then the product (and its operations) in one transaction; the
// timesheet days the entries were counted in get their remaining hours, under the day sync's locking rule.
// A refusal (a closed month) leaves all of it in place.
void deleteWithEntries(TDataModule6 &dm, qlonglong product, Operations operations);
// Deletes a product that has no journal entries (and its operations) in one transaction.
void deleteProduct(TDataModule6 &dm, qlonglong product, Operations operations);
// Deletes the operations of a product that keeps its journal entries: refused, since the entries would drop
// out of the journal and the reports, which read them through their operation.
void deleteOperations(TDataModule6 &dm, qlonglong product);

// Why a product's operations stay while it has journal entries.
extern const char *const OperationsKeptForEntries;

} // namespace Products

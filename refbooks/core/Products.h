// Products without a window: the deletion of a product, with its journal entries or alone.
#pragma once

#include <QtGlobal>

class TDataModule6;

namespace Products {

// Deletes the product's journal entries and then the product in one transaction; the timesheet days the
// entries were counted in get their remaining hours, under the day sync's locking rule.
void deleteWithEntries(TDataModule6 &dm, qlonglong product);
// Deletes a product that has no journal entries.
void deleteProduct(TDataModule6 &dm, qlonglong product);

} // namespace Products

// Products without a window: a product added or changed, and its deletion, with its journal entries or alone.
#pragma once

#include "BookRows.h"

#include <QString>
#include <QVariant>

class TDataModule6;

namespace platform {
class Dataset;
}

namespace Products {

// A product as the editor writes it into the ERP goods: its mark, the factor (boxes per piece) as a decimal
// text with a point, and its nomenclature group.
struct Product {
    QString mark;
    QString factor;
    QVariant group;
};

// The product of the list's current row as the editor shows it.
Books::ShownRow shown(const platform::Dataset &izdel);

// Adds a product; a mark the book has in any letter case is refused (a Refusal).
void addProduct(TDataModule6 &dm, const Product &product);
// Rewrites a product; refused (a Refusal) for a mark another product has, or once another workstation changed
// or deleted the product since it was shown.
void changeProduct(TDataModule6 &dm, const Books::ShownRow &shown, const Product &product);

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

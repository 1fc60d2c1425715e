// Workers without a window: a worker added, changed or deleted.
#pragma once

#include "BookRows.h"

#include <QString>

class TDataModule6;

namespace platform {
class Dataset;
}

namespace Workers {

// A worker as the editor writes it: the name and the caption of the department.
struct Worker {
    QString fio;
    QString department;
};

// The worker of the list's current row as the editor shows it.
Books::ShownRow shown(const platform::Dataset &workers);

void addWorker(TDataModule6 &dm, const Worker &worker);
// Rewrites a worker unless another workstation changed or deleted it since it was shown (a Refusal).
void changeWorker(TDataModule6 &dm, const Books::ShownRow &shown, const Worker &worker);

// Deletes the worker from the reference book. One with maintenance works is refused (a Refusal): the works'
// list reads its workers from this book, so the works would vanish from it while their hours stayed in the
// timesheet. Journal entries read the workers from the ERP and keep showing.
void deleteWorker(TDataModule6 &dm, int worker);

} // namespace Workers

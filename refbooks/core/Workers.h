// Workers without a window: the deletion of a worker.
#pragma once

class TDataModule6;

namespace Workers {

// Deletes the worker from the reference book. One with maintenance works is refused (a Refusal): the works'
// list reads its workers from this book, so the works would vanish from it while their hours stayed in the
// timesheet. Journal entries read the workers from the ERP and keep showing.
void deleteWorker(TDataModule6 &dm, int worker);

} // namespace Workers

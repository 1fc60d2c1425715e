// Several workstations at once: a random mix of the program's own write paths (journal entries added,
// changed, moved, deleted and accepted, maintenance entries written, month rebuilds) run by one workstation,
// and the checks that the timesheet stayed true afterwards.
#pragma once

#include <QDate>
#include <atomic>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>
#include <memory>

class TDataModule6;

namespace workshop {

// What the workstations work on: a few workers, one operation, days around a month's turn.
struct Floor {
    QList<int> workers;
    int operation = 0;
    int product = 0;
    qint64 group = 0; // the nomenclature group of maintenance entries
    QList<QDate> days;
};

// Creates the workers, the operation and a nomenclature group.
Floor prepareFloor(TDataModule6 &dm, int workers);

// What one workstation did.
struct Tally {
    int actions = 0;
    int refused = 0;           // duplicates and entries changed or deleted meanwhile: told to the user
    QStringList errors;        // database errors (a deadlock among them): shown as errors to the user
    QList<double> saveMillis;  // time of each add or change of a journal entry
};

// Runs the actions of one workstation: a random mix seeded by seed.
Tally work(TDataModule6 &dm, const Floor &floor, int actions, unsigned seed);
// Rebuilds the floor's months again and again until stop is set; returns the rebuilds' errors.
QStringList rebuild(TDataModule6 &dm, const Floor &floor, const std::atomic<bool> &stop);

// What the timesheet looks like after the workstations have committed.
struct Verdict {
    int duplicateRows = 0; // timesheet rows sharing worker, shift or kind, month and year
    int wrongCells = 0;    // day cells that differ from the sum of their entries
};
Verdict inspect(TDataModule6 &dm);

double median(QList<double> values);

// Starts work on a thread of its own, as one workstation; wait() joins it. A Qt thread, since a data module
// listens for other workstations' change notices through a socket notifier, which needs one.
std::unique_ptr<QThread> startWorkstation(std::function<void()> work);

} // namespace workshop

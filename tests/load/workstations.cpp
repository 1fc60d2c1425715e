// Several workstations on one database, measured: workstations.N × actions.M through the program's write
// paths, once alone and once beside a rebuild of the months, and what the timesheet looks like afterwards.
// Usage: workstations DATABASE SERVER WORKSTATIONS ACTIONS
#include "AccessRoles.h"
#include "Connection.h"
#include "Startup.h"
#include "Unit6.h"
#include "Workshop.h"

#include <QCoreApplication>
#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace {

std::unique_ptr<TDataModule6> connect(const QString &database, const QString &server)
{
    auto dm = std::make_unique<TDataModule6>();
    dm->ADO_DB.setConnectionString(connectionString({"tabel", database, server}));
    // Logged in as a full-access workstation, with the code scripts/workstations gives.
    if (dm->ADO_DB.openAs(accessLogin("full"), qEnvironmentVariable("TABEL_TEST_CODE_FULL")) !=
        platform::LoginOutcome::Connected)
        throw std::runtime_error("the full-access code in TABEL_TEST_CODE_FULL was refused");
    return dm;
}

struct Round {
    int actions = 0, refused = 0, deadlocks = 0, errors = 0;
    QList<double> saves;
};

Round runRound(const QString &database, const QString &server, const workshop::Floor &floor, int workstations,
               int actions, bool withRebuild, unsigned seed)
{
    Round round;
    std::mutex guard;
    std::atomic<bool> stop = false;
    auto count = [&](const QStringList &errors) {
        for (const QString &e : errors) {
            ++round.errors;
            if (e.contains("deadlock"))
                ++round.deadlocks;
            std::fprintf(stderr, "error: %s\n", qPrintable(e.section('\n', 0, 0)));
        }
    };
    std::unique_ptr<QThread> rebuilder;
    if (withRebuild) {
        rebuilder = workshop::startWorkstation([&] {
            const QStringList errors = workshop::rebuild(*connect(database, server), floor, stop);
            std::lock_guard lock(guard);
            count(errors);
        });
    }
    std::vector<std::unique_ptr<QThread>> threads;
    for (int n = 0; n < workstations; ++n) {
        threads.push_back(workshop::startWorkstation([&, n] {
            const workshop::Tally tally = workshop::work(*connect(database, server), floor, actions, seed + n);
            std::lock_guard lock(guard);
            round.actions += tally.actions;
            round.refused += tally.refused;
            round.saves << tally.saveMillis;
            count(tally.errors);
        }));
    }
    for (const auto &t : threads)
        t->wait();
    stop = true;
    if (rebuilder)
        rebuilder->wait();
    return round;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: workstations DATABASE SERVER WORKSTATIONS ACTIONS\n");
        return 2;
    }
    const QString database = args[1], server = args[2];
    const int workstations = args[3].toInt(), actions = args[4].toInt();
    try {
        const auto dm = connect(database, server);
        const workshop::Floor floor = workshop::prepareFloor(*dm, 3);
        std::printf("| run | workstations × actions | refused (told to the user) | errors | deadlocks | "
                    "median save, ms | duplicate rows | wrong cells |\n|---|---|---|---|---|---|---|---|\n");
        int failures = 0;
        for (const bool withRebuild : {false, true}) {
            const Round round = runRound(database, server, floor, workstations, actions, withRebuild, withRebuild ? 100 : 1);
            const workshop::Verdict verdict = workshop::inspect(*dm);
            std::printf("| %s | %d × %d | %d | %d | %d | %.1f | %d | %d |\n",
                        withRebuild ? "with a rebuild running" : "saves only", workstations, actions, round.refused,
                        round.errors, round.deadlocks, workshop::median(round.saves), verdict.duplicateRows,
                        verdict.wrongCells);
            failures += round.errors + verdict.duplicateRows + verdict.wrongCells;
        }
        return failures == 0 ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

// What the history of changes costs: the time of a journal save (an entry added, then changed, each with its
// day sync) and of a month rebuild, with the history's triggers on and off, in alternating rounds.
//
//   scripts/db --fresh DIR && runuser -u postgres -- env PGUSER=postgres build/history_cost DIR [WORKERS]
//
// Fills kovra_erp of that cluster with a year of journal entries (WORKERS workers, default 300, two entries
// a working day each), then prints the medians. The cluster is left for the next run to start --fresh.
#include "JournalEntries.h"
#include "MonthTimesheet.h"
#include "Unit6.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {

const QStringList HistoryTables{"smena", "fatigue", "h_tabel", "norm", "oper", "vid_oper", "person", "closed_month"};

void exec(TDataModule6 &dm, const QString &sql)
{
    platform::execute(dm.ADO_DB, sql);
}

void fill(TDataModule6 &dm, int workers)
{
    exec(dm, QString("insert into accounts_dep.person(fio) select 'Рабочий ' || n from generate_series(1, %1) n")
                 .arg(workers));
    exec(dm, "insert into cmn_gds_and_srv.gds_and_srv(s_caption, s_description, id_msm_bs, massa) "
             "values ('Щит 18х600', '', 6, 1)");
    exec(dm, "insert into accounts_dep.vid_oper(vid) values ('Шлифовка')");
    exec(dm, "insert into accounts_dep.oper(vid, naimen, i_id, cena_new) select max(v.id), 0, max(g.id), 0 "
             "from accounts_dep.vid_oper v, cmn_gds_and_srv.gds_and_srv g where v.vid = 'Шлифовка'");
    // Two entries a working day of 2024 for every worker, shifts spread over the three.
    exec(dm, "insert into accounts_dep.smena(w_id, i_id, o_id, cena, kol_vo, brak, data, smena, color, time, vvod, ok, "
             "prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) "
             "select p.id, o.i_id, o.id, 1.5, 10 + k, 0, d::date, 1 + p.id % 3, k, 4, d, 'no', 0, 0, 0, 0, 0, 0 "
             "from accounts_dep.person p, accounts_dep.oper o, generate_series('2024-01-01'::date, '2024-12-31', "
             "'1 day') d, generate_series(0, 1) k where extract(isodow from d) < 6 and o.vid < 7777");
    exec(dm, "analyze");
    for (int month = 1; month <= 12; ++month)
        timesheets::rebuildMonth(dm, month, 2024, [](int, int) {});
}

void setHistory(TDataModule6 &dm, bool on)
{
    for (const QString &table : HistoryTables)
        exec(dm, QString("alter table accounts_dep.%1 %2 trigger history_insert, %2 trigger history_update, "
                         "%2 trigger history_delete")
                     .arg(table, on ? "enable" : "disable"));
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// One save: an entry added to a worker's day, then its quantity changed. Milliseconds of each.
QPair<double, double> save(TDataModule6 &dm, int worker, int product, int oper, const QDate &day)
{
    JournalEntries::Entry entry{worker, product, oper, 1.5, 7, 0, day, 1, 99, 2};
    QElapsedTimer timer;
    timer.start();
    if (JournalEntries::add(dm, entry, day) != DaySync::Outcome::Done)
        qFatal("the entry was not added");
    const double added = timer.nsecsElapsed() / 1e6;
    platform::Dataset last(dm.ADO_DB, "select max(id) as id from accounts_dep.smena");
    last.open();
    JournalEntries::Entry changed = entry;
    changed.quantity = 8;
    timer.restart();
    if (JournalEntries::change(dm, {last.toInt("id"), entry}, changed, day) != DaySync::Outcome::Done)
        qFatal("the entry was not changed");
    return {added, timer.nsecsElapsed() / 1e6};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: history_cost DIR [WORKERS]\n");
        return 2;
    }
    const int workers = argc > 2 ? QString(argv[2]).toInt() : 300;
    TDataModule6 dm;
    // It switches the history's triggers off and on: the cluster's administrator, as libpq's environment
    // names it (PGUSER=postgres as the cluster's owner).
    dm.ADO_DB.setConnectionString(QString("DATABASE=kovra_erp;SERVER=%1;PORT=5432").arg(argv[1]));
    dm.ADO_DB.open();
    dm.ADO_DB.setSessionSetting("jit", "off");
    QElapsedTimer filling;
    filling.start();
    fill(dm, workers);
    platform::Dataset counts(dm.ADO_DB, "select (select count(*) from accounts_dep.smena) as entries, "
                                        "(select count(*) from accounts_dep.h_tabel where month = 3) as rows");
    counts.open();
    std::printf("%d journal entries, %d timesheet rows in March; filled in %.0f s\n", counts.toInt("entries"),
                counts.toInt("rows"), filling.elapsed() / 1000.0);
    platform::Dataset ids(dm.ADO_DB, "select min(p.id) as worker, min(o.i_id) as product, min(o.id) as oper "
                                     "from accounts_dep.person p, accounts_dep.oper o where o.vid < 7777");
    ids.open();

    QMap<bool, QList<double>> adds, changes, rebuilds;
    constexpr int Rounds = 10, SavesPerRound = 60;
    int day = 0;
    for (int round = 0; round < Rounds; ++round) {
        const bool on = round % 2 == 0;
        setHistory(dm, on);
        for (int n = 0; n < SavesPerRound; ++n, ++day) {
            const auto [added, changed] = save(dm, ids.toInt("worker") + day % workers, ids.toInt("product"),
                                               ids.toInt("oper"), QDate(2024, 3, 1 + day % 28));
            adds[on] << added;
            changes[on] << changed;
        }
        QElapsedTimer timer;
        timer.start();
        timesheets::rebuildMonth(dm, 3, 2024, [](int, int) {});
        rebuilds[on] << timer.nsecsElapsed() / 1e6;
    }
    setHistory(dm, true);
    std::printf("medians, ms          history on   history off   ratio\n");
    const auto line = [](const char *what, const QMap<bool, QList<double>> &times) {
        std::printf("%-20s %11.2f %13.2f %7.2f\n", what, median(times[true]), median(times[false]),
                    median(times[true]) / median(times[false]));
    };
    line("save: add", adds);
    line("save: change", changes);
    line("month rebuild", rebuilds);
    return 0;
}

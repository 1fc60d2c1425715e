#!/usr/bin/env bash
# The benchmark at a small size, run by the tests for its result checks only (figures at this size mean
# nothing): a database generated in the test run's cluster, every timed path run once over it.
#   bench/check_results.sh TABEL_BENCH SOCKETDIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=$1 dir=$2
export PGPASSWORD=${TABEL_TEST_ADMIN_PASSWORD:?run through ctest}
psql=(psql -h "$dir" -p 5432 -U tabel_test -X -q -v ON_ERROR_STOP=1)
# Named like the tests' databases, so the next test run drops it if this one is interrupted.
db=t_bench_$$
"${psql[@]}" -d postgres -c "create database $db template kovra_erp"
trap '"${psql[@]}" -d postgres -c "drop database if exists $db with (force)"' EXIT
# As the demo data goes in: through the cluster's superuser, who plays the ERP too.
"$root/scripts/db" psql "$dir" -d "$db" -v entries=20000 <"$root/bench/generate.sql" >/dev/null
"$bench" "$db" "$dir" 1
"$bench" --startup "$db" "$dir"

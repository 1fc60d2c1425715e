#!/usr/bin/env bash
# CTest fixture: start the private cluster of the test run with a fresh schema and a demo copy, or stop it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir="$2"
if [ "$1" = stop ]; then
    exec "$root/scripts/db" stop "$dir"
fi
"$root/scripts/db" --fresh "$dir" >/dev/null
export PGPASSWORD=wexlobu
psql=(psql -h "$dir" -p 5432 -U sys -v ON_ERROR_STOP=1 -q -X -d postgres)
# Databases left behind by an interrupted run.
for db in $("${psql[@]}" -tAc "select datname from pg_database where datname like 't\_%' or datname = 'tabel_demo'"); do
    "${psql[@]}" -c "drop database \"$db\" with (force)"
done
"${psql[@]}" -c "create database tabel_demo template kovra_erp"
for f in "$root"/data/demo/*.sql; do
    psql -h "$dir" -p 5432 -U sys -v ON_ERROR_STOP=1 -q -X -d tabel_demo -f "$f" >/dev/null
done

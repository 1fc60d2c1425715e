#!/usr/bin/env bash
# CTest fixture: start a new private cluster for the test run with the schema and a demo copy, or stop it.
# Tests connect as the program's role sys, which here may also create and drop the tests' own databases
# (copies of the templates kovra_erp and tabel_demo) and, playing the ERP, write its relations.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir="$2"
if [ "$1" = stop ]; then
    exec "$root/scripts/db" stop "$dir"
fi
"$root/scripts/db" --fresh "$dir" >/dev/null
superuser() { "$root/scripts/db" psql "$dir" "$@"; }

superuser -d kovra_erp <<'SQL'
grant insert, update, delete, trigger on all tables in schema cmn_contractor, cmn_gds_and_srv, cmn_classifier,
    hrms_staffpos, cmn_department, adm_role to sys;
SQL
superuser -d postgres -c "alter role sys createdb" -c "alter database kovra_erp is_template true" \
    -c "create database tabel_demo template kovra_erp is_template true"
for f in "$root"/data/demo/*.sql; do
    superuser -d tabel_demo <"$f" >/dev/null
done

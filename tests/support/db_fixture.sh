#!/usr/bin/env bash
# CTest fixture: start a new private cluster for the test run with the schema and a demo copy, or stop it.
# The program's connections in the tests log in as a workstation does, with the demo's access codes (the
# tests read them from the environment CTest gives them, never from their own code). The tests' own
# connection, which creates and drops the tests' databases and plays the ERP and the administrator, is the
# superuser tabel_test with the password in TABEL_TEST_ADMIN_PASSWORD.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir="$2"
if [ "$1" = stop ]; then
    exec "$root/scripts/db" stop "$dir"
fi
"$root/scripts/db" --fresh "$dir" >/dev/null
superuser() { "$root/scripts/db" psql "$dir" "$@"; }

superuser -d postgres -v password="${TABEL_TEST_ADMIN_PASSWORD:?}" <<'SQL'
create role tabel_test login superuser password :'password';
alter database kovra_erp is_template true;
create database tabel_demo template kovra_erp is_template true;
SQL
for f in "$root"/data/demo/*.sql; do
    superuser -d tabel_demo <"$f" >/dev/null
done

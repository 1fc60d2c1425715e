#!/usr/bin/env bash
# From one version to the next: a database as this project's version of 13.12.2026 made it (the demo
# cluster's, kept as a dump) is upgraded by the program and must then equal a fresh install in its schema,
# keep every row it had, work for the program's logins, and need nothing on a second upgrade.
#   test_upgrade.sh SOURCE_DIR SOCKET_DIR
set -euo pipefail
source=$1 dir=$2
db=t_upgrade_$$
fail() { echo "FAIL: $*" >&2; exit 1; }
sql() { "$source/scripts/db" psql "$dir" -X -q -tA "$@"; }
scratch=$(mktemp -d)
trap 'sql -d postgres -c "drop database if exists $db with (force)" >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT

# The old database: restored as its administrator made it (the roles of then: sys owned everything).
sql -d postgres -c "create database $db" >/dev/null
sql -d postgres -c "do \$\$ begin if not exists (select from pg_roles where rolname = 'tabel_history') then
    create role tabel_history nologin; end if; end \$\$" >/dev/null
gzip -dc "$source/tests/data/upgrade/kovra_erp_20261213.sql.gz" | sql -d "$db" -v ON_ERROR_STOP=1 >/dev/null
[ -z "$(sql -d "$db" -c "select to_regclass('accounts_dep.schema_version')")" ] || fail "the old database has versions"

# Every row of every table of the schema, but the columns the migrations add (the history's client address,
# the entries' restored_from).
rows() {
    sql -d "$db" -c "select string_agg(format('%s %s %s', c.relname,
        (xpath('/row/n/text()', query_to_xml(format('select count(*) as n from accounts_dep.%I', c.relname), false, true, '')))[1],
        (xpath('/row/m/text()', query_to_xml(format(
            'select md5(string_agg(r::text, %L order by r::text)) as m from (select %s from accounts_dep.%I) r', ';',
            (select string_agg(quote_ident(a.attname), ', ' order by a.attnum) from pg_attribute a
              where a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped and a.attname not in ('client_addr', 'restored_from')),
            c.relname), false, true, '')))[1]), E'\n' order by c.relname)
        from pg_class c where c.relnamespace = 'accounts_dep'::regnamespace and c.relkind = 'r'
          and c.relname <> 'schema_version'"
}
rows >"$scratch/rows.before"
[ "$(wc -l <"$scratch/rows.before")" -ge 9 ] || fail "the old database's tables: $(cat "$scratch/rows.before")"

"$source/scripts/db" upgrade "$dir" "$db" --dry-run >"$scratch/dry" 2>&1
grep -q '0007_database_roles' "$scratch/dry" || fail "the dry run does not list the roles: $(cat "$scratch/dry")"
[ -z "$(sql -d "$db" -c "select to_regclass('accounts_dep.schema_version')")" ] || fail "the dry run wrote"
"$source/scripts/db" upgrade "$dir" "$db" >"$scratch/upgrade" 2>&1 || fail "the upgrade: $(cat "$scratch/upgrade")"
for f in "$source"/data/standin/03_*.sql; do sql -d "$db" <"$f" >/dev/null; done

rows >"$scratch/rows.after"
diff "$scratch/rows.before" "$scratch/rows.after" || fail "rows changed in the upgrade"
# The six of before the versions found in place, every later one applied.
[ "$(sql -d "$db" -c "select string_agg(how, ',' order by version) from accounts_dep.schema_version")" = \
  "$(sql -d "$db" -c "select string_agg(case when version <= 6 then 'found in place' else 'applied' end, ','
                      order by version) from accounts_dep.schema_version")" ] ||
    fail "the versions recorded: $(sql -d "$db" -c "select * from accounts_dep.schema_version")"

# The schema equals a fresh install's (the test cluster's template, made by scripts/db), the dumps' lines
# in order.
schema() {
    "$source/scripts/db" psql "$dir" -d postgres -tAc "select 1" >/dev/null
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- pg_dump -h "$dir" -p 5432 -U postgres --schema-only "$1"
    else pg_dump -h "$dir" -p 5432 -U postgres --schema-only "$1"; fi | grep -vE '^(--|\\restrict|\\unrestrict|$)' | sort
}
schema "$db" >"$scratch/upgraded.schema"
schema kovra_erp >"$scratch/fresh.schema"
diff "$scratch/fresh.schema" "$scratch/upgraded.schema" || fail "the upgraded schema differs from a fresh install's"

# The program works on it: the foreman's login adds an entry (its cell follows), the full-access code
# rebuilds the month through the program.
export PGPASSWORD=$TABEL_TEST_CODE_FOREMAN
psql -h "$dir" -p 5432 -U tabel_code_foreman -d "$db" -X -q -v ON_ERROR_STOP=1 -c "insert into accounts_dep.smena(w_id,
    i_id, o_id, cena, kol_vo, brak, data, smena, color, time, vvod, ok) select w_id, i_id, o_id, cena, 1, 0, data, 3,
    0, 2, now(), 'no' from accounts_dep.smena where w_id is not null order by id desc limit 1" ||
    fail "the foreman cannot add an entry"
month=$(sql -d "$db" -c "select to_char(max(data), 'MM.YYYY') from accounts_dep.smena")
QT_QPA_PLATFORM=offscreen TABEL_ACCESS_CODE=$TABEL_TEST_CODE_FULL2 "${TABEL_PROGRAM:?}" --rebuild-month --month "$month" \
    "$db" "$dir" 2>"$scratch/rebuild" || fail "the rebuild: $(cat "$scratch/rebuild")"
wrong=$(sql -d "$db" -c "select count(*) from accounts_dep.h_tabel h where h.i_type = 0 and h.month = ${month%%.*}::int
    and h.year = ${month##*.}::int and exists (select 1 from generate_series(1, 31) d
    where make_date(h.year, h.month, 1) + d - 1 < (make_date(h.year, h.month, 1) + interval '1 month')::date
      and (xpath('/row/v/text()', query_to_xml(format('select d%s as v from accounts_dep.h_tabel where id = %s', d, h.id),
           true, true, '')))[1]::text::int is distinct from (select sum(time) from accounts_dep.smena s where s.w_id = h.w_id
           and s.smena = h.smena and s.data = make_date(h.year, h.month, 1) + d - 1)::int)")
[ "$wrong" = 0 ] || fail "$wrong timesheet rows disagree with the journal after the rebuild"

"$source/scripts/db" upgrade "$dir" "$db" >"$scratch/again" 2>&1
grep -q 'не требует обновления' "$scratch/again" || fail "a second upgrade: $(cat "$scratch/again")"
echo "upgraded: $(wc -l <"$scratch/rows.after") tables kept, schema as a fresh install's, month $month rebuilt"

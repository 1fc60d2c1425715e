#!/usr/bin/env bash
# The administrator's guide, done as a new administrator would do it: on a cluster holding only the ERP
# stand-in, every command block of package/README.sql.md is run in order (the server's socket folder in
# place of its host name and of /var/run/postgresql, the demo's codes typed at --set-code, the settings
# block as the system's settings file); then every code must log in with its role.
#   test_admin_guide.sh SOURCE_DIR
set -euo pipefail
source=$1
program=${TABEL_PROGRAM:?}
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch=$(mktemp -d /tmp/tabel-guide.XXXXXX)
chmod 777 "$scratch"
dir="$scratch/server"
trap '"$source/scripts/db" stop "$dir" >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT
"$source/scripts/db" --bare --fresh "$dir" >/dev/null
guide="$source/package/README.sql.md"

# The guide's blocks of one kind ("sh", "ini"), in order, without their indentation.
blocks() {
    awk -v kind="$1" '
        /^ *```/ { if (inside) { inside = 0; next } if ($0 ~ "^ *```" kind "$") { inside = 1; match($0, /^ */); cut = RLENGTH; next } }
        inside { print substr($0, cut + 1) }' "$guide"
}
local_paths() { sed -e "s|/var/run/postgresql|$dir|g" -e "s|erp.example.local|$dir|g" -e "s|/tmp/tabel.dump|$scratch/tabel.dump|g"; }

export TABEL_SYSTEM_CONFIG="$scratch/tabel.conf"
blocks ini | local_paths >"$TABEL_SYSTEM_CONFIG"
grep -q "^server=$dir$" "$TABEL_SYSTEM_CONFIG" || fail "the guide has no settings block with the server"

blocks sh | local_paths >"$scratch/commands.sh"
[ "$(grep -c 'set-code' "$scratch/commands.sh")" -eq 5 ] || fail "the guide does not set five codes"
cat >"$scratch/replay.sh" <<REPLAY
set -euo pipefail
export QT_QPA_PLATFORM=offscreen TABEL_SYSTEM_CONFIG="$TABEL_SYSTEM_CONFIG"
code_of() { local v="TABEL_TEST_CODE_\${1^^}"; echo "\${!v}"; }
as_administrator() {
    if [ "\$(id -u)" -eq 0 ]; then runuser -u postgres -- env PGUSER=postgres TABEL_SYSTEM_CONFIG="$TABEL_SYSTEM_CONFIG" QT_QPA_PLATFORM=offscreen "\$@"
    else env PGUSER=postgres "\$@"; fi
}
tabel() {
    local run=(env)
    [ -n "\${ADMINISTRATOR:-}" ] && run=(as_administrator)
    if [ "\$1" = --set-code ]; then
        printf '%s\n%s\n' "\$(code_of "\$2")" "\$(code_of "\$2")" | "\${run[@]}" "$program" "\$@"
    else
        "\${run[@]}" "$program" "\$@"
    fi
}
sudo() {
    [ "\$1" = -u ] && [ "\$2" = postgres ] || { echo "sudo \$*: not in the guide's form" >&2; return 1; }
    shift 2
    if [ "\$1" = tabel ]; then shift; ADMINISTRATOR=1 tabel "\$@"; else as_administrator "\$@"; fi
}
REPLAY
cat "$scratch/commands.sh" >>"$scratch/replay.sh"
(cd "$scratch" && bash "$scratch/replay.sh") >"$scratch/replay.log" 2>&1 || fail "the guide's commands: $(cat "$scratch/replay.log")"
grep -q 'Версия схемы базы данных' "$scratch/replay.log" || fail "no check of the database: $(cat "$scratch/replay.log")"

# Every code logs in with its role; the start-up's login reads the build number and no pay.
for role in reporting foreman warehouse full full2; do
    v="TABEL_TEST_CODE_${role^^}"
    group=${role%2}
    got=$(PGPASSWORD=${!v} psql -h "$dir" -p 5432 -U "tabel_code_$role" -d kovra_erp -X -tAc "select accounts_dep.caller_role()") ||
        fail "the $role code does not log in"
    [ "$got" = "$group" ] || fail "the $role code logs in as $got"
done
PGPASSWORD=wexlobu psql -h "$dir" -p 5432 -U sys -d kovra_erp -X -tAc "select d from accounts_dep.ver" >/dev/null ||
    fail "sys cannot read the build number"
PGPASSWORD=wexlobu psql -h "$dir" -p 5432 -U sys -d kovra_erp -X -tAc "select count(*) from accounts_dep.smena" \
    >/dev/null 2>&1 && fail "sys reads the journal"
echo "the guide's $(grep -c . "$scratch/commands.sh") command lines replayed; five codes log in with their roles"

#!/usr/bin/env bash
# No access code is in the program or in a test's binary, nor any password but the start-up login's: the
# codes are the database's (the logins' passwords), and the tests are given the demo's in their environment.
#   test_no_secrets_in_binaries.sh BUILD_DIR
set -euo pipefail
build=$1
secrets=()
for v in TABEL_TEST_CODE_REPORTING TABEL_TEST_CODE_FOREMAN TABEL_TEST_CODE_WAREHOUSE TABEL_TEST_CODE_FULL \
    TABEL_TEST_CODE_FULL2 TABEL_TEST_ADMIN_PASSWORD; do
    secrets+=("${!v:?run through ctest}")
done
binaries=("$build/tabel")
while IFS= read -r f; do binaries+=("$f"); done < <(find "$build" -type f -perm -u+x \( -name 'test_*' -o \
    -name 'tabel_bench' -o -name 'workstations' -o -name 'history_cost' \) ! -name '*.sh' ! -name '*.cmake')
found=0
for f in "${binaries[@]}"; do
    file -b "$f" | grep -q '^ELF' || continue
    for secret in "${secrets[@]}"; do
        # The secret as a text of its own, not a piece of a longer word or number.
        if strings -a -n 3 "$f" | grep -qE "(^|[^0-9A-Za-z_])${secret}([^0-9A-Za-z_]|$)"; then
            echo "FAIL: $f holds the secret «$secret»" >&2
            found=1
        fi
    done
done
[ "$found" -eq 0 ] && echo "${#binaries[@]} binaries, ${#secrets[@]} secrets: none found"
exit "$found"

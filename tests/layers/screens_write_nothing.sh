#!/bin/sh
# Screens write through their subsystem's core: no unit of a screen (Unit*.cpp, Unit*.h) outside the data
# module runs a statement (execute, a Command and its exec, a scratch command of the data module), opens a
# transaction of its own, or holds the text of a write. Prints what it finds and fails.
# Usage: screens_write_nothing.sh SOURCE_DIR BUILD_DIR
set -eu
source_dir=$(cd "$1" && pwd)
build_dir=$(cd "$2" && pwd)
cd "$source_dir"
units=$(find . \( -path ./data -o -path ./tests -o -path ./bench -o -path ./.git -o -path "./${build_dir#"$source_dir"/}" \
                  -o -name CMakeFiles \) -prune \
             -o -type f \( -name 'Unit*.cpp' -o -name 'Unit*.h' \) -print | sort)
if [ -z "$units" ]; then
    echo "no screen units found below $source_dir" >&2
    exit 1
fi
calls='(^|[^A-Za-z0-9_.>])execute[[:space:]]*\(|(^|[^A-Za-z0-9_])Command[[:space:]]+[A-Za-z_]|(^|[^A-Za-z0-9_])(DelSmena|SQL_exec|H_Tabel_ins)([^A-Za-z0-9_]|$)|(^|[^A-Za-z0-9_])Transaction[[:space:]]+[A-Za-z_]|(begin|commit|rollback)Transaction'
statements='insert[[:space:]]+into|delete[[:space:]]+from|update[[:space:]]+[a-z_.]+[[:space:]]+set|for[[:space:]]+update'
# Comments are left out: a comment may name what the code must not do.
found=$(for unit in $units; do
    sed 's|//.*$||' "$unit" | grep -nE "$calls" | sed "s|^|${unit#./}:|"
    sed 's|//.*$||' "$unit" | grep -niE "$statements" | sed "s|^|${unit#./}:|"
done || true)
if [ -n "$found" ]; then
    echo "These screen units write themselves; their writes belong in their subsystem's core:"
    echo "$found"
    exit 1
fi
echo "$(echo "$units" | wc -l) screen units, none of them writes itself"

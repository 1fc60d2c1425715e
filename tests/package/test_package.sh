#!/usr/bin/env bash
# Makes the Debian package from the built program, checks its files and dependencies with dpkg-deb, takes
# it apart into a scratch root and runs the program there. Arguments: the build folder, the source folder.
set -euo pipefail
build=$1 source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null)
deb=$(ls "$scratch"/out/tabel_*.deb)
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
has() { grep -qxF "./usr/$1" <<<"$files" || fail "the package lacks /usr/$1"; }

has bin/tabel
has share/applications/tabel.desktop
has share/icons/hicolor/scalable/apps/tabel.svg
has share/icons/hicolor/64x64/apps/tabel.png
has share/tabel/sql/README.md
has share/tabel/standalone-demo/README.md
has share/tabel/standalone-demo/demo.sql
# Every migration among the database files, the stand-in apart; the settings file, all commented.
for f in "$source"/data/migrations/*.sql; do
    has "share/tabel/sql/$(basename "$f")"
done
for f in "$source"/data/standin/*.sql; do
    has "share/tabel/standalone-demo/$(basename "$f")"
done
grep -qxF "./etc/tabel/tabel.conf" <<<"$files" || fail "the package lacks /etc/tabel/tabel.conf"
grep -E '^\./usr/share/tabel/sql/.*(standin|demo)' <<<"$files" && fail "the stand-in or the demo is among the deployable files"

depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6charts6 libqt6sql6 libqt6sql6-psql libpq5 \
    libxlsxwriter4 qt6-translations-l10n fonts-dejavu-core xdg-utils; do
    grep -qE "(^|, )$p( |,|$)" <<<"$depends" || fail "Depends lacks $p: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = tabel ] || fail "package name"

dpkg-deb -x "$deb" "$scratch/root"
desktop="$scratch/root/usr/share/applications/tabel.desktop"
grep -qx 'Name=Табель' "$desktop" || fail "the menu entry's name"
grep -qx 'Categories=Office;' "$desktop" || fail "the menu entry's category"
grep -qx 'Exec=tabel' "$desktop" || fail "the menu entry's command"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$scratch/root/usr/bin/tabel" --version)
[[ $version =~ ^Табель\ \(build:\ [0-9]{8}\.[0-9]+\)$'\n'Схема\ базы\ данных:\ версия\ [0-9]+$ ]] ||
    fail "the installed program's version: $version"
grep -qvE '^[[:space:]]*(#|;|$|\[)' "$scratch/root/etc/tabel/tabel.conf" && fail "the settings file sets something"
[ "$version" = "$("$build/tabel" --version)" ] || fail "the package holds another build than $build/tabel"
echo "$(basename "$deb"): $version"

#!/usr/bin/env bash
# The installed package, unpacked in ROOT: exactly the expected files, each
# where the desktop finds it (XDG data dirs under /usr/share, programs in
# /usr/bin), the desktop entry, icon and AppStream component naming one
# another, and the dependencies that the picker needs at run time.
# Usage: check-layout.sh DEB ROOT APP_ID
set -euo pipefail
. "$(dirname "$0")/../common.sh"
deb=$1 root=$2 id=$3

expected=$(sort <<LIST
./usr/bin/povcolor
./usr/libexec/povcolor/povcolor-clipboard-keeper
./usr/libexec/povcolor/povcolor-wayland-keeper
./usr/share/applications/$id.desktop
./usr/share/doc/povcolor/changelog.gz
./usr/share/doc/povcolor/copyright
./usr/share/icons/hicolor/scalable/apps/$id.svg
./usr/share/man/man1/povcolor.1.gz
./usr/share/metainfo/$id.metainfo.xml
LIST
)
actual=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)
if [ "$actual" != "$expected" ]; then
    fail "the package's files differ from the expected ones:"
    diff <(echo "$expected") <(echo "$actual") || true
fi

for program in usr/bin/povcolor usr/libexec/povcolor/povcolor-clipboard-keeper usr/libexec/povcolor/povcolor-wayland-keeper; do
    [ -x "$root/$program" ] || fail "$program is not executable"
    file -b "$root/$program" | grep -q '^ELF 64-bit LSB pie executable' || fail "$program: $(file -b "$root/$program")"
done

entry=$root/usr/share/applications/$id.desktop
key() { grep -m1 "^$1=" "$entry" | cut -d= -f2-; }
exec_line=$(key Exec)
[ "$exec_line" = povcolor ] || fail "Exec=$exec_line"
[ -x "$root/usr/bin/${exec_line%% *}" ] || fail "Exec names ${exec_line%% *}, not in /usr/bin"
icon=$(key Icon)
[ "$icon" = "$id" ] || fail "Icon=$icon"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon $icon.svg in hicolor/scalable/apps"
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" || fail "the icon is not SVG"
[ "$(key Name)" = 'POV-Ray Colour Picker' ] || fail "Name=$(key Name)"
[ "$(key 'Name\[ja\]')" = 'むにゃこカラーピッカー' ] || fail "Name[ja]=$(key 'Name\[ja\]')"
[ -n "$(key Comment)" ] || fail "no Comment"
key Categories | tr ';' '\n' | grep -qx Graphics || fail "Categories=$(key Categories)"
# Qt names the X11 window's class after the program.
[ "$(key StartupWMClass)" = "${exec_line%% *}" ] || fail "StartupWMClass=$(key StartupWMClass), Exec=$exec_line"

metainfo=$root/usr/share/metainfo/$id.metainfo.xml
grep -q "<id>$id</id>" "$metainfo" || fail "the AppStream id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the AppStream component does not launch $id.desktop"
grep -q '<binary>povcolor</binary>' "$metainfo" || fail "the AppStream component does not provide povcolor"

depends=$(dpkg-deb --field "$deb" Depends)
for package in fonts-ipafont-gothic libqt6widgets6 libqt6gui6 libqt6core6 libxcb1 libwayland-client0 libc6; do
    tr ',' '\n' <<<"$depends" | grep -q "^ *$package\( \|$\)" || fail "Depends lacks $package: $depends"
done
recommends=$(dpkg-deb --field "$deb" Recommends)
for package in qt6-wayland qt6-translations-l10n; do
    tr ',' '\n' <<<"$recommends" | grep -q "^ *$package\( \|$\)" || fail "Recommends lacks $package: $recommends"
done
[ "$(dpkg-deb --field "$deb" Section)" = graphics ] || fail "Section is not graphics"

conclude "layout: every file in its place"

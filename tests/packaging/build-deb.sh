#!/usr/bin/env bash
# Builds the .deb from the build tree BUILD with CPack into OUT/povcolor.deb
# and unpacks it into OUT/root, where dpkg would put its files.
# Usage: build-deb.sh BUILD OUT
set -euo pipefail
build=$1 out=$2
rm -rf "$out"
mkdir -p "$out"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out/cpack" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    exit 1
fi
debs=("$out"/cpack/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "FAIL: expected one .deb, found: ${debs[*]}"
    exit 1
fi
mv "${debs[0]}" "$out/povcolor.deb"
rm -rf "$out/cpack"
dpkg-deb -x "$out/povcolor.deb" "$out/root"
dpkg-deb --info "$out/povcolor.deb"

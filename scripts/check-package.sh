#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree and checks
# that it holds what a desktop needs to find and start the program: the
# programs, the desktop entry, the icon and the manual.
#   scripts/check-package.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: scripts/check-package.sh BUILD_DIR}"
out="$build/package-check"
rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || {
  cat "$out/cpack.log" >&2
  exit 1
}
deb="$(ls "$out"/kavrel_*.deb 2>/dev/null | head -n 1)"
[ -n "$deb" ] || { echo "no kavrel_*.deb made in $out" >&2; exit 1; }
listing="$(dpkg-deb -c "$deb")"
missing=0
for path in ./usr/bin/kavrel ./usr/bin/kavrel-sim ./usr/bin/znt \
            ./usr/share/applications/kavrel.desktop \
            ./usr/share/icons/hicolor/scalable/apps/kavrel.svg \
            ./usr/share/doc/kavrel/manual.html; do
  if ! grep -q " $path\$" <<<"$listing"; then
    echo "missing from the package: $path" >&2
    missing=1
  fi
done
# The desktop entry starts the program the package installs.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/kavrel.desktop \
  | grep -q '^Exec=kavrel' || { echo "the desktop entry does not start kavrel" >&2; missing=1; }
# The Qt libraries the programs need are named as dependencies.
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' \
  || { echo "the package does not depend on the Qt widgets library" >&2; missing=1; }
[ "$missing" = 0 ] && echo "package ok: $(basename "$deb")"
exit "$missing"

#!/usr/bin/env bash
# Makes the Debian package dorvel_VERSION_amd64.deb (CPack) from a build folder
# (default: build, built as it is when missing) and checks it: it unpacks into a
# temporary root with the program, the desktop entry, the icon and the man page,
# and the unpacked `dorvel --version` runs.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  BUILD_DIR="$BUILD_DIR" bash "$ROOT/scripts/build.sh"
fi
cmake --build "$BUILD_DIR" -j"$(nproc)" --target dorvel dorvel_man >/dev/null
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_DIR/CMakeCache.txt")"
deb="$BUILD_DIR/dorvel_${version}_amd64.deb"
[ -f "$deb" ] || { echo "no se hizo $deb" >&2; exit 1; }

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for f in usr/bin/dorvel usr/share/applications/dorvel.desktop \
         usr/share/icons/hicolor/scalable/apps/dorvel.svg usr/share/man/man1/dorvel.1.gz; do
  [ -f "$root/$f" ] || { echo "$deb no instala $f" >&2; exit 1; }
done
got="$(env -u XDG_RUNTIME_DIR "$root/usr/bin/dorvel" --version)"
[ "$got" = "dorvel $version" ] || { echo "dorvel --version instalado dice: $got" >&2; exit 1; }
zcat "$root/usr/share/man/man1/dorvel.1.gz" | grep -q 'dorvel' || { echo "página de manual vacía" >&2; exit 1; }
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$root/usr/share/applications/dorvel.desktop"; fi
echo "paquete: $(basename "$deb") se instala y $got"

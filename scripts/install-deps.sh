#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-svg-dev libqt6svg6
  libqt6sql6-psql libpq-dev postgresql
  libgl-dev libxkbcommon-dev
  libwmf-dev libwmf-bin fonts-urw-base35
  googletest libgtest-dev libgmock-dev
  sqlite3 libsqlite3-dev zlib1g-dev xvfb xauth poppler-utils fonts-dejavu-core fonts-liberation
  clang-format help2man
  clang libclang-rt-14-dev
  qt6-qpa-plugins qt6-translations-l10n
)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

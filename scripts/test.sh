#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test offscreen: once in a normal
# build and once with AddressSanitizer and UndefinedBehaviorSanitizer (any sanitizer
# report fails the run); then runs each fuzz harness for FUZZ_SECONDS (default 30) in
# a clang build (scripts/fuzz.sh runs them for longer).  A private PostgreSQL server
# runs for the whole run (its folder and socket in a temporary folder, stopped at the
# end whatever happens), so the store's and the import's tests run on a server store too.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/install-deps.sh"

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
JOBS="$(nproc)"

echo "== private PostgreSQL server"
PGTEST="$(mktemp -d /tmp/dorvel-pg.XXXXXX)"
stop_server() {
  bash "$ROOT/scripts/pgserver.sh" stop "$PGTEST" || true
  rm -rf "$PGTEST"
}
trap stop_server EXIT
# An interrupted or killed run still goes through the EXIT trap.
trap 'exit 130' INT
trap 'exit 143' TERM HUP
DORVEL_TEST_PGURL="$(bash "$ROOT/scripts/pgserver.sh" start "$PGTEST")"
# The server half of a test fails, not skips, when the server is missing.
export DORVEL_TEST_PGURL DORVEL_TEST_PG_REQUIRED=1
echo "servidor de prueba: $DORVEL_TEST_PGURL"

echo "== house rules"
bash "$ROOT/scripts/check-format.sh"
bash "$ROOT/scripts/check-layers.sh"

echo "== build and test"
BUILD_DIR="$ROOT/build" BUILD_TYPE=RelWithDebInfo bash "$ROOT/scripts/build.sh"
(cd "$ROOT/build" && ctest --output-on-failure -j"$JOBS" --timeout 600)

echo "== Debian package"
BUILD_DIR="$ROOT/build" bash "$ROOT/scripts/package.sh"

echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
BUILD_DIR="$ROOT/build-asan" BUILD_TYPE=Debug bash "$ROOT/scripts/build.sh" -DDORVEL_SANITIZE=ON -DDORVEL_BUILD_BENCH=OFF
(cd "$ROOT/build-asan" && ctest --output-on-failure -j"$JOBS" --timeout 900)

echo "== fuzz harnesses, ${FUZZ_SECONDS:-30} s each"
cmake -S "$ROOT" -B "$ROOT/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DDORVEL_FUZZ=ON -DDORVEL_FUZZ_SECONDS="${FUZZ_SECONDS:-30}" -DDORVEL_BUILD_TESTS=OFF -DDORVEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$ROOT/build-fuzz" -j"$JOBS" --target dorvel_fuzzers
(cd "$ROOT/build-fuzz" && ctest --output-on-failure -j"$JOBS")

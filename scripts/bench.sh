#!/usr/bin/env bash
# Builds in Release and runs every benchmark, printing its figures.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/install-deps.sh"
BUILD_DIR="$ROOT/build-release" BUILD_TYPE=Release bash "$ROOT/scripts/build.sh" -DDORVEL_BUILD_TESTS=OFF
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
B="$ROOT/build-release/bench"
# A private PostgreSQL server for the store comparison, stopped whatever happens.
PGBENCH="$(mktemp -d /tmp/dorvel-pgbench.XXXXXX)"
trap 'bash "$ROOT/scripts/pgserver.sh" stop "$PGBENCH" || true; rm -rf "$PGBENCH"' EXIT
DORVEL_BENCH_PGURL="$(bash "$ROOT/scripts/pgserver.sh" start "$PGBENCH")"
export DORVEL_BENCH_PGURL
for bench in files/bench_files import/bench_import import/bench_stores shell/bench_list report/report_bench report/vistaprevia_bench designer/designer_bench designer/designer_drag_bench designer/designer_undo_bench designer/historial_bench; do
  echo "== $bench"
  "$B/$bench"
done
echo "== designer/designer_bench 1 (one band of 1,000 controls)"
"$B/designer/designer_bench" 1

#!/usr/bin/env bash
# Runs the fuzz harnesses of tests/fuzz for as long as asked, a few at once, and
# prints each one's figures (executions, seconds, executions per second, finding).
#
#   scripts/fuzz.sh SECONDS [HARNESS...]      each harness for SECONDS
#   scripts/fuzz.sh --runs N [HARNESS...]     each harness for N executions
#
# Environment: FUZZ_PARALLEL harnesses at once (default 4), JOBS build jobs (default
# 4), BUILD_DIR the clang build (default build-fuzz).  The working corpora stay in the
# build folder between runs and grow; the seeds in tests/fuzz/corpus are only read.
# A crashing or hanging input is written to BUILD_DIR/tests/fuzz/artifacts/ and the
# script exits non-zero.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build-fuzz}"
PARALLEL="${FUZZ_PARALLEL:-4}"
JOBS="${JOBS:-4}"
ALL=(fuzz_extraigodato fuzz_lectortxa fuzz_declaration fuzz_picture fuzz_clientescsv)

usage() {
  sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

LIMIT=()
case "${1:-}" in
  --runs) [ -n "${2:-}" ] || usage; LIMIT=(-runs="$2"); shift 2 ;;
  '' | -*) usage ;;
  *) [[ "$1" =~ ^[0-9]+$ ]] || usage; LIMIT=(-max_total_time="$1"); shift ;;
esac
HARNESSES=("$@")
[ "${#HARNESSES[@]}" -gt 0 ] || HARNESSES=("${ALL[@]}")

cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DDORVEL_FUZZ=ON -DDORVEL_BUILD_TESTS=OFF -DDORVEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j"$JOBS" --target dorvel_fuzzers

OUT="$BUILD_DIR/tests/fuzz"
mkdir -p "$OUT/logs" "$OUT/artifacts"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen

run_one() {
  local h="$1"
  mkdir -p "$OUT/corpus/$h"
  "$OUT/bin/$h" "${LIMIT[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=2048 -print_final_stats=1 \
    -artifact_prefix="$OUT/artifacts/$h-" "$OUT/corpus/$h" "$ROOT/tests/fuzz/corpus/$h" \
    >"$OUT/logs/$h.log" 2>&1
}

pids=()
for h in "${HARNESSES[@]}"; do
  [ -x "$OUT/bin/$h" ] || { echo "no such harness: $h" >&2; exit 2; }
  while [ "$(jobs -rp | wc -l)" -ge "$PARALLEL" ]; do wait -n || true; done
  run_one "$h" &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || true
done

printf '%-20s %14s %8s %10s  %s\n' harness executions seconds 'exec/s' finding
for h in "${HARNESSES[@]}"; do
  log="$OUT/logs/$h.log"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
  secs="$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)"
  finding="none"
  if grep -qE '^==[0-9]+==ERROR|^SUMMARY: |runtime error:|deadly signal|Test unit written' "$log"; then
    finding="$(grep -m1 -oE 'Test unit written to .*' "$log" || echo "see $log")"
    status=1
  fi
  printf '%-20s %14s %8s %10s  %s\n' "$h" "${runs:-?}" "${secs:-?}" "${rate:-?}" "$finding"
done
exit "$status"

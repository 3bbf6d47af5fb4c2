#!/bin/bash
# A quick run of both benchmark kinds, to see that they still work (not a
# measurement): every Google Benchmark case for a moment, and the
# whole-process script on inputs a hundredth of the full size.
#   scripts/bench-smoke.sh [--no-build]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
builddir="$root/build-bench"
work=/tmp/kavex-bench-smoke
if [ "${1:-}" != "--no-build" ]; then
  mkdir -p "$work"
  if ! { cmake -S "$root" -B "$builddir" -DKAVEX_BENCHMARKS=ON -DKAVEX_TESTS=OFF \
           -DCMAKE_BUILD_TYPE=Release &&
         cmake --build "$builddir" -j2 --target kavex kavex_bench kavex_bench_inputs kavex_bench_vfp_inputs \
           kavex_read_write; } >"$work/build.log" 2>&1; then
    tail -n 20 "$work/build.log" >&2
    exit 1
  fi
fi
"$builddir/bench/kavex_bench" --benchmark_min_time=0.01 \
  --benchmark_filter='-(Million|RandomSpill|SequentialSpill|RandomProcedure)'
"$root/scripts/bench.sh" --no-build --build-dir "$builddir" --scale 2 --runs 1 --work "$work"

#!/bin/bash
# Runs the Google Benchmark suite several times and prints, per case, the run
# with the lowest time (the machine is shared: the best run is the one least
# disturbed).
#   scripts/bench-micro.sh [--runs N] [--build-dir DIR] [--no-build] [-- benchmark flags]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=3
builddir="$root/build-bench"
build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --build-dir) builddir=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    --) shift; break ;;
    *) echo "usage: $0 [--runs N] [--build-dir DIR] [--no-build] [-- benchmark flags]" >&2; exit 2 ;;
  esac
done
if [ "$build" = 1 ]; then
  log=$(mktemp)
  if ! { cmake -S "$root" -B "$builddir" -DKAVEX_BENCHMARKS=ON -DKAVEX_TESTS=OFF \
           -DCMAKE_BUILD_TYPE=Release &&
         cmake --build "$builddir" -j2 --target kavex_bench; } >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    exit 1
  fi
  rm -f "$log"
fi

echo "date: $(date -u '+%Y-%m-%d %H:%M UTC')   nproc: $(nproc)   runs: $runs (lowest time per case)"
all=$(mktemp)
for i in $(seq "$runs"); do
  "$builddir/bench/kavex_bench" --benchmark_format=console --benchmark_color=false "$@" 2>/dev/null |
    grep '^BM_' >>"$all"
done
# Columns: name, time, unit, cpu, unit, iterations, counters...; keep the
# line with the lowest cpu time (in ns) per name, in first-seen order.
awk '
  function ns(v, u) { return u == "ms" ? v * 1e6 : u == "us" ? v * 1e3 : u == "s" ? v * 1e9 : v }
  {
    t = ns($4, $5)
    if (!($1 in best)) { order[n++] = $1; best[$1] = t; line[$1] = $0 }
    else if (t < best[$1]) { best[$1] = t; line[$1] = $0 }
  }
  END { for (i = 0; i < n; i++) print line[order[i]] }' "$all"
rm -f "$all"

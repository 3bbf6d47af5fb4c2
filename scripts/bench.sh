#!/bin/bash
# Whole-process benchmark of batch decompiling (kavex IN OUT -R).
#
#   scripts/bench.sh [--runs N] [--scale S] [--work DIR] [--no-build]
#                    [--source DIR] [--build-dir DIR]
#
# Builds kavex and the benchmark tools in Release (build-bench), writes the
# synthetic inputs (SMALL.APP about 1 MB of compiled FoxPro 2 code, BIG.APP
# S times as many modules, MILLION.FXP one module of more than a million
# lines, FEW.APP and MANY.APP with 10 times as many small modules, for the
# cost per component, FLAT.FXP and SKEW.FXP, many small procedures without
# and with one large one, for the cost per procedure) into the work directory (default /tmp/kavex-bench, never the
# repository). When the corpus is there (KAVEX_CORPUS, default ../shared/corpus
# beside the repository), VFPSMALL.APP and VFPBIG.APP are added: containers
# of the corpus's Visual FoxPro 6.0-style modules, about 1 MB and S times
# that. Then it decompiles each input N times (default 5) and reports
# the best wall time, the peak resident memory of the kavex process (largest
# over the runs), throughput, and the ratio to a read-and-write baseline
# (kavex_read_write: reads the same input, writes as many bytes as kavex
# wrote) run N times in the same session. The program runs from a copy in
# the work directory with its own settings file: indentation 3, continuation
# lines on. --source builds another tree (for example a snapshot made with
# `git archive`, while the working tree is being edited).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=5
scale=100
work=/tmp/kavex-bench
build=1
source=$root
builddir=
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    --source) source=$(cd "$2" && pwd); shift 2 ;;
    --build-dir) builddir=$2; shift 2 ;;
    *)
      echo "usage: $0 [--runs N] [--scale S] [--work DIR] [--no-build] [--source DIR] [--build-dir DIR]" >&2
      exit 2
      ;;
  esac
done
[ -n "$builddir" ] || builddir="$source/build-bench"
mkdir -p "$work"

if [ "$build" = 1 ]; then
  if ! { cmake -S "$source" -B "$builddir" -DKAVEX_BENCHMARKS=ON -DKAVEX_TESTS=OFF \
           -DCMAKE_BUILD_TYPE=Release &&
         cmake --build "$builddir" -j2 --target kavex kavex_bench_inputs kavex_bench_vfp_inputs \
           kavex_read_write; } \
       >"$work/build.log" 2>&1; then
    grep -m 20 -E 'error|Error' "$work/build.log" >&2 || tail -n 20 "$work/build.log" >&2
    echo "build failed; the whole log is $work/build.log" >&2
    exit 1
  fi
fi

mkdir -p "$work/bin" "$work/in" "$work/out"
cp "$builddir/app/kavex" "$work/bin/kavex"
printf 'TR=0000310\r\n' >"$work/bin/kavex.INI"
stamp="$work/in/.scale-$scale"
if [ ! -f "$stamp" ] || [ "$builddir/bench/kavex_bench_inputs" -nt "$stamp" ]; then
  rm -f "$work"/in/.scale-*
  "$builddir/bench/kavex_bench_inputs" "$work/in" "$scale" >/dev/null
  touch "$stamp"
fi
corpus=${KAVEX_CORPUS:-$root/../shared/corpus}
inputs="SMALL.APP BIG.APP MILLION.FXP FEW.APP MANY.APP FLAT.FXP SKEW.FXP"
if [ -d "$corpus" ]; then
  # Remade after the FoxPro 2 inputs (a new scale) and after the tool that
  # writes them was rebuilt (it reads the corpus with the file layer).
  if [ ! -f "$work/in/VFPBIG.APP" ] || [ "$stamp" -nt "$work/in/VFPBIG.APP" ] ||
     [ "$builddir/bench/kavex_bench_vfp_inputs" -nt "$work/in/VFPBIG.APP" ]; then
    "$builddir/bench/kavex_bench_vfp_inputs" "$corpus" "$work/in" "$scale" >/dev/null
  fi
  inputs="$inputs VFPSMALL.APP VFPBIG.APP"
else
  echo "no corpus at $corpus: the Visual FoxPro inputs are left out" >&2
fi

now_ns() { date +%s%N; }

# run_best LABEL CMD...: runs CMD $runs times; sets best_s (best wall time,
# seconds) and peak_kb (largest maximum resident set size).
run_best() {
  best_ns=
  peak_kb=0
  local i t0 t1 rss
  for i in $(seq "$runs"); do
    rm -rf "$work/out" && mkdir -p "$work/out"
    t0=$(now_ns)
    /usr/bin/time -f '%M' -o "$work/time.txt" "$@" </dev/null >/dev/null
    t1=$(now_ns)
    rss=$(tail -n 1 "$work/time.txt")
    [ "$rss" -gt "$peak_kb" ] && peak_kb=$rss
    if [ -z "$best_ns" ] || [ $((t1 - t0)) -lt "$best_ns" ]; then best_ns=$((t1 - t0)); fi
  done
  best_s=$(awk -v n="$best_ns" 'BEGIN { printf "%.4f", n / 1e9 }')
}

echo "date: $(date -u '+%Y-%m-%d %H:%M UTC')   nproc: $(nproc)   runs: $runs (best wall time taken)"
echo "cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
printf '%-12s %10s %9s %9s %9s %11s %9s %9s %7s\n' input MB lines wall_s MB/s lines/s RSS_KiB base_s ratio
declare -A wall rss
for name in $inputs; do
  input="$work/in/$name"
  run_best "$work/bin/kavex" "$input" "$work/out" -R
  out=$(ls "$work"/out/*)
  bytes=$(stat -c %s "$input")
  outbytes=$(stat -c %s "$out")
  lines=$(wc -l <"$out")
  kwall=$best_s
  krss=$peak_kb
  run_best "$builddir/bench/kavex_read_write" "$input" "$work/out/baseline" "$outbytes"
  bwall=$best_s
  wall[$name]=$kwall
  rss[$name]=$krss
  awk -v n="$name" -v b="$bytes" -v l="$lines" -v w="$kwall" -v r="$krss" -v bw="$bwall" 'BEGIN {
    printf "%-12s %10.2f %9d %9.4f %9.1f %11.0f %9d %9.4f %7.1f\n", n, b / 1e6, l, w, b / 1e6 / w, l / w, r, bw, w / bw }'
done
rm -rf "$work/out"

awk -v ws="${wall[SMALL.APP]}" -v wb="${wall[BIG.APP]}" -v rs="${rss[SMALL.APP]}" \
    -v rb="${rss[BIG.APP]}" -v scale="$scale" -v wf="${wall[FEW.APP]}" -v wm="${wall[MANY.APP]}" \
    -v rf="${rss[FEW.APP]}" -v rm="${rss[MANY.APP]}" -v wl="${wall[FLAT.FXP]}" \
    -v wk="${wall[SKEW.FXP]}" 'BEGIN {
  printf "BIG/SMALL wall time: %.1fx for %dx the input (target <= %.0fx)\n", wb / ws, scale, scale * 1.1
  printf "peak RSS: BIG %d KiB, SMALL %d KiB, difference %d KiB (targets: < 4096 KiB apart, < 32768 KiB)\n", rb, rs, rb - rs
  printf "MANY/FEW (10x the components): wall time %.1fx, peak RSS %d KiB vs %d KiB\n", wm / wf, rm, rf
  printf "SKEW/FLAT (one large procedure added): wall time %.2fx\n", wk / wl
}'
if [ -n "${wall[VFPBIG.APP]:-}" ]; then
  awk -v ws="${wall[VFPSMALL.APP]}" -v wb="${wall[VFPBIG.APP]}" -v rs="${rss[VFPSMALL.APP]}" \
      -v rb="${rss[VFPBIG.APP]}" -v scale="$scale" 'BEGIN {
    printf "VFPBIG/VFPSMALL wall time: %.1fx for %dx the input; peak RSS %d KiB vs %d KiB, difference %d KiB\n", wb / ws, scale, rb, rs, rb - rs
  }'
fi

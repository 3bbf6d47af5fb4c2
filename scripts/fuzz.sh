#!/usr/bin/env bash
# Runs one libFuzzer target for a while, seeded from the shared corpus.
#   scripts/fuzz.sh TARGET SECONDS [extra libFuzzer flags...]
# TARGET: decompile, split, table or keyword_block. The seeds are collected
# into a temporary directory at run time (the corpus is never copied into the
# repository) and removed at the end; the inputs the fuzzer adds are kept in
# the build directory (build-fuzz/work/TARGET/) so that the next run goes on
# from them. Crash, timeout and out-of-memory reproducers are written to
# $KAVEX_FUZZ_ARTIFACTS (default build-fuzz/artifacts/TARGET/).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:?usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer flags...]}"
seconds="${2:?usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer flags...]}"
shift 2
build="${KAVEX_FUZZ_BUILD:-$here/build-fuzz}"
corpus="${KAVEX_CORPUS:-$here/../shared/corpus}"
artifacts="${KAVEX_FUZZ_ARTIFACTS:-$build/artifacts/$target}"
max_len="${KAVEX_FUZZ_MAX_LEN:-524288}"

if [[ ! -x "$build/fuzz/fuzz_$target" ]]; then
  CXX=clang++ CC=clang cmake -S "$here" -B "$build" -DKAVEX_FUZZ=ON -DKAVEX_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j2 --target "fuzz_$target"
fi

seeds="$(mktemp -d "${TMPDIR:-/tmp}/kavex-seeds-$target-XXXXXX")"
trap 'rm -rf "$seeds"' EXIT
work="$build/work/$target"
mkdir -p "$work"

# Seeds by what the target reads; files larger than the input limit are left
# out (libFuzzer would only see their first bytes).
case "$target" in
  decompile | split) pattern='.*\.\(fxp\|spx\|mpx\|qpx\|app\|exe\|fox\|prx\)' ;;
  table) pattern='.*\.\(dbf\|scx\|vcx\|frx\|lbx\|dbc\|pjx\)' ;;
  keyword_block) pattern='.*\.mem' ;;
  *) echo "unknown target $target" >&2; exit 2 ;;
esac
n=0
if [[ -d "$corpus" ]]; then
  while IFS= read -r -d '' f; do
    if (( $(stat -c %s "$f") <= max_len )); then
      cp "$f" "$seeds/seed$((n++))"
    fi
  done < <(find "$corpus" -type f -iregex "$pattern" -print0 | sort -z)
fi
# The table target reads a table and its memo as one input, the first half
# and the second: each pair is padded to two equal halves.
if [[ "$target" == table && -d "$corpus" ]]; then
  while IFS= read -r -d '' dbf; do
    memo="${dbf%.*}.FPT"; [[ -f "$memo" ]] || memo="${dbf%.*}.fpt"
    [[ -f "$memo" ]] || continue
    a=$(stat -c %s "$dbf"); b=$(stat -c %s "$memo")
    half=$(( a > b ? a : b ))
    (( 2 * half <= max_len )) || continue
    out="$seeds/pair$((n++))"
    cat "$dbf" >"$out"; truncate -s "$half" "$out"
    cat "$memo" >>"$out"; truncate -s $((2 * half)) "$out"
  done < <(find "$corpus" -type f -iname '*.dbf' -print0 | sort -z)
fi
# The keyword block the program carries, written as FOXWORDS.MEM by its
# generator, is the loader's seed.
if [[ "$target" == keyword_block ]]; then
  cmake --build "$build" -j2 --target kavex_keyword_block_gen >/dev/null
  "$build/src/vocab/kavex_keyword_block_gen" "$seeds/block.cpp" "$seeds/seed$((n++))"
  rm -f "$seeds/block.cpp"
fi
echo "fuzz_$target: $n seeds from $corpus, $seconds s"

mkdir -p "$artifacts"
status=0
"$build/fuzz/fuzz_$target" "$work" "$seeds" -max_total_time="$seconds" -max_len="$max_len" \
  -timeout=20 -rss_limit_mb=2048 -artifact_prefix="$artifacts/" -print_final_stats=1 "$@" || status=$?
exit "$status"

#!/bin/bash
# Decompiles every compiled program of the corpus (FXP, SPX, MPX, QPX, APP,
# EXE) with one kavex binary into OUT, one folder per input, so that two
# builds can be compared with diff -r.
#
#   bench/corpus_outputs.sh KAVEX OUT [CORPUS_SUBDIR...]
#
# CORPUS_SUBDIR defaults to foxpro2x (the FoxPro 2 generation). Runs six
# inputs at a time.
set -euo pipefail
kavex=$(realpath "$1")
out=$2
shift 2
corpus=${KAVEX_CORPUS:-/work/shared/corpus}
[ $# -gt 0 ] || set -- foxpro2x
rm -rf "$out" && mkdir -p "$out"
export kavex out corpus
for sub in "$@"; do
  (cd "$corpus" && find "$sub" -type f \( -iname '*.fxp' -o -iname '*.spx' -o -iname '*.mpx' \
      -o -iname '*.qpx' -o -iname '*.app' -o -iname '*.exe' \) -print0)
done | xargs -0 -P6 -n1 bash -c '
  rel=$1
  dir="$out/$rel.d"
  mkdir -p "$dir"
  "$kavex" "$corpus/$rel" "$dir" -R >"$dir/.stdout" 2>"$dir/.stderr" </dev/null
  echo "rc=$?" >>"$dir/.stdout"
' _

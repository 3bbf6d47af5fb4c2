#!/bin/bash
# Compares two output trees of bench/corpus_outputs.sh: every decompiled file
# byte for byte, and the run's messages with the output folder's own name
# taken out. Prints the differing paths; exit status 1 when there are any.
set -uo pipefail
a=$(realpath "$1")
b=$(realpath "$2")
rc=0
diff -rq -x .stdout "$a" "$b" || rc=1
while IFS= read -r -d '' f; do
  if ! cmp -s <(sed "s#$a#OUT#" "$a/$f") <(sed "s#$b#OUT#" "$b/$f"); then
    echo "messages differ: $f"
    rc=1
  fi
done < <(cd "$a" && find . -name .stdout -print0)
exit $rc

#!/bin/sh
# Sets up, builds Kavex and runs its main job on the bundled sample.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target kavex
out="$root/build/demo-out"
rm -rf "$out" && mkdir -p "$out"
sample="$root/samples"
"$root/build/app/kavex" "$sample/*.*" "$out" -R </dev/null || true
for f in "$out"/*; do
  [ -f "$f" ] || continue
  echo "---- $f"
  head -n 40 "$f"
done

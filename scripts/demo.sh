#!/bin/sh
# Sets up, builds Kavex and decompiles the bundled sample module, which the
# project's own fixture writer produces (tools/sample).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target kavex make_sample
samples="$root/build/samples"
out="$root/build/demo-out"
rm -rf "$samples" "$out" && mkdir -p "$samples"
"$root/build/tools/sample/make_sample" "$samples/SAMPLE.FXP"
"$root/build/app/kavex" "$samples/*.fxp" "$out" -R </dev/null
echo "---- $out/SAMPLE.prg"
cat "$out/SAMPLE.prg"

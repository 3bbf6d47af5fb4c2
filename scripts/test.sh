#!/bin/sh
# Builds and runs every test: the normal build, then the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=$(nproc)
for variant in plain sanitize; do
  dir="$root/build-test-$variant"
  # The benchmarks are built (not run) so that they keep up with the code.
  flags="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVEX_BENCHMARKS=ON"
  [ "$variant" = sanitize ] && flags="-DCMAKE_BUILD_TYPE=Debug -DKAVEX_SANITIZE=ON"
  echo "== $variant build"
  # shellcheck disable=SC2086
  cmake -S "$root" -B "$dir" $flags >/dev/null
  cmake --build "$dir" -j"$jobs"
  (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 900)
done

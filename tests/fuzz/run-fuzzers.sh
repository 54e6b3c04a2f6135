#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a while,
# as the CTest entries of the fuzz tree (label fuzz).
#
#   tests/fuzz/run-fuzzers.sh [seconds per target, default 5]
#
# The committed seeds are only read; what the fuzzer learns goes to a corpus
# in the build folder, so later runs start from there. A crash leaves its
# input in build/test-artifacts/fuzz.<name>/ and fails that test, after
# every target has had its turn. Without clang++ there is nothing to do, and
# that is not a failure. FUZZ_BUILD_DIR picks another build folder.
set -euo pipefail

seconds="${1:-5}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "run-fuzzers: clang++ not found; skipped the fuzz targets"
  exit 0
fi

CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++ -DRAVELMOOR_FUZZ=ON -DRAVELMOOR_TESTS=OFF -DRAVELMOOR_WERROR=OFF \
  -DRAVELMOOR_FUZZ_SECONDS="$seconds" -DRAVELMOOR_ARTIFACTS_DIR="$root/build/test-artifacts" >/dev/null
cmake --build "$build" --target ini_fuzz tokeniser_fuzz bmp_fuzz
ctest --test-dir "$build" -L fuzz --output-on-failure

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a while.
#
#   tests/fuzz/run-fuzzers.sh [seconds per target, default 5]
#
# The committed seeds are only read; what the fuzzer learns goes to a corpus
# in the build folder, so later runs start from there. A crash leaves its
# input in <build>/fuzz-artifacts/ and makes the script fail, after every
# target has had its turn. Without clang++ there is nothing to do, and that
# is not a failure. FUZZ_BUILD_DIR picks another build folder.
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
  -DCMAKE_CXX_COMPILER=clang++ \
  -DRAVELMOOR_FUZZ=ON -DRAVELMOOR_TESTS=OFF -DRAVELMOOR_WERROR=OFF >/dev/null
cmake --build "$build" --target ini_fuzz tokeniser_fuzz bmp_fuzz

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failed=()
for name in ini tokeniser bmp; do
  target="$build/tests/fuzz/${name}_fuzz"
  corpus="$build/fuzz-corpus/$name"
  artifacts="$build/fuzz-artifacts"
  mkdir -p "$corpus" "$artifacts"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$artifacts/$name-")
  if [ -f "$here/$name.dict" ]; then options+=(-dict="$here/$name.dict"); fi

  echo "run-fuzzers: $name for ${seconds}s"
  if ! "$target" "${options[@]}" "$corpus" "$here/corpus/$name"; then
    echo "run-fuzzers: $name FAILED; the input is in $artifacts/" >&2
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "run-fuzzers: crashes in: ${failed[*]}" >&2
  exit 1
fi
echo "run-fuzzers: no crashes"

#!/usr/bin/env bash
# Runs the whole test suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build-asan"
bash "$root/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Debug -DLYRABOX_SANITIZE=ON -DCMAKE_CXX_FLAGS=-O1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp"
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"

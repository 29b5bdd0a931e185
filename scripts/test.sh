#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600

# The table and memo readers under libFuzzer for a bounded time, from a clang build of
# its own (build-fuzz), on a scratch copy of the small corpus.
if [ ! -f build-fuzz/build.ninja ]; then
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUMHOLD_FUZZ=ON -DLUMHOLD_TESTS=OFF -DLUMHOLD_BENCH=OFF >/dev/null
fi
cmake --build build-fuzz --target table_fuzz
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp fuzz/corpus/table/* "$corpus"/
build-fuzz/fuzz/table_fuzz -max_total_time=20 -rss_limit_mb=2048 -print_final_stats=1 "$corpus"

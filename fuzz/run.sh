#!/bin/sh
# Builds the property-list fuzzer with clang, fuzzes for a bounded time in a
# scratch corpus seeded from the committed one, then replays every committed
# seed once as a regression run. Exits non-zero if anything crashes.
#
# Usage: fuzz/run.sh [seconds]   (default 30)
set -eu

seconds="${1:-30}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="$root/build-fuzz"
seeds="$here/corpus/plist"
scratch="$build/corpus"

CC=clang CXX=clang++ cmake -G Ninja -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build"

# AddressSanitizer keeps 256 MB of freed memory in quarantine by default,
# which alone would use up half of the RSS limit on the largest trees the
# limits admit. A smaller quarantine still catches use-after-free at once.
export ASAN_OPTIONS="quarantine_size_mb=16:${ASAN_OPTIONS:-}"

mkdir -p "$scratch"
cp "$seeds"/* "$scratch"/

# Crash reproducers land in the build folder, not the source tree.
cd "$build"
./plist_fuzz -max_total_time="$seconds" -rss_limit_mb=512 -timeout=5 \
    -artifact_prefix="$build/" "$scratch"

./plist_fuzz -rss_limit_mb=512 -timeout=5 "$seeds"/*

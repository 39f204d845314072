#!/bin/sh
# Builds the property-list fuzzers with clang, fuzzes each for its share of
# the given seconds in a scratch corpus seeded from the committed one, then
# replays every committed seed once as a regression run. Exits non-zero if
# anything crashes.
#
#   xml        the XML reader alone             seeds: corpus/xml
#   binary     the binary reader alone          seeds: corpus/binary
#   roundtrip  parse, write both forms, reread  seeds: both
#
# Usage: fuzz/run.sh [seconds]   (default 30, split between the targets)
set -eu

seconds="${1:-30}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="$root/build-fuzz"
corpus="$here/corpus"

CC=clang CXX=clang++ cmake -G Ninja -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build"

# AddressSanitizer keeps 256 MB of freed memory in quarantine by default,
# which alone would use up half of the RSS limit on the largest trees the
# limits admit. A smaller quarantine still catches use-after-free at once.
export ASAN_OPTIONS="quarantine_size_mb=16:${ASAN_OPTIONS:-}"

share=$((seconds / 3))
[ "$share" -ge 1 ] || share=1
options="-rss_limit_mb=1024 -timeout=10 -max_len=65536"

# Crash reproducers land in the build folder, not the source tree.
cd "$build"
for target in xml binary roundtrip; do
    case "$target" in
        roundtrip) seeds="$corpus/xml $corpus/binary" ;;
        *) seeds="$corpus/$target" ;;
    esac
    scratch="$build/corpus-$target"
    mkdir -p "$scratch"
    for folder in $seeds; do
        cp "$folder"/* "$scratch"/
    done
    # shellcheck disable=SC2086
    "./${target}_fuzz" -max_total_time="$share" $options -artifact_prefix="$build/$target-" \
        "$scratch"
done

for target in xml binary roundtrip; do
    # shellcheck disable=SC2086
    "./${target}_fuzz" $options "$corpus"/xml/* "$corpus"/binary/*
done

#!/usr/bin/env bash
# scripts/package in a copied tree whose build folder was configured from the original: it must
# refuse (status not 0, the message naming both trees) before building or packing anything.
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../../.." && pwd -P)
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
mkdir -p "$copy/scripts" "$copy/build" "$copy/out"
cp "$source_dir/scripts/package" "$copy/scripts/"
# What a copied build folder holds: the cache of the tree it was configured from. (scripts/setup is
# not copied: a run that got past the check would fail on it, not pass.)
printf 'CMAKE_HOME_DIRECTORY:INTERNAL=%s\n' "$source_dir" > "$copy/build/CMakeCache.txt"
err=$(cd "$copy" && TOVIK_ARM_BUILD_DIRS= scripts/package out 2>&1 >/dev/null)
status=$?
fail() { echo "FAIL: $*"; echo "$err"; exit 1; }
[ "$status" -ne 0 ] || fail "exit status 0"
[[ $err == *"build was configured from $source_dir, not from $copy"* ]] || fail "message"
[ -z "$(ls -A "$copy/out")" ] || fail "something was packed"
echo "ok"

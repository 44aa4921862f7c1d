#!/usr/bin/env bash
# Prints the time that dates everything built from this tree (archives'
# members, the package's files), in seconds since 1970: SOURCE_DATE_EPOCH
# when set; else the commit time of the git checkout this tree is; else,
# in a release tarball (no git), the commit time that git archive wrote
# into .git_archival.txt.  The same commit so gives the same dates on
# every machine, whenever it is built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd -P)
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    if [[ ! "$SOURCE_DATE_EPOCH" =~ ^[0-9]+$ ]]; then
        echo "$0: SOURCE_DATE_EPOCH is '$SOURCE_DATE_EPOCH', not a number of seconds" >&2
        exit 1
    fi
    echo "$SOURCE_DATE_EPOCH"
    exit 0
fi
# This tree's own checkout, not one it happens to sit inside.
if top=$(git -C "$root" rev-parse --show-toplevel 2>/dev/null) && [ "$(cd "$top" && pwd -P)" = "$root" ]; then
    git -C "$root" log -1 --format=%ct
    exit 0
fi
time=$(sed -n 's/^commit-time: \([0-9][0-9]*\)$/\1/p' "$root/.git_archival.txt" 2>/dev/null || true)
if [ -n "$time" ]; then
    echo "$time"
    exit 0
fi
echo "$0: no date for the build: $root is neither a git checkout nor a release tarball; set SOURCE_DATE_EPOCH" >&2
exit 1

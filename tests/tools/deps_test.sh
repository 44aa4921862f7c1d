#!/usr/bin/env bash
# The run command (tools/run.sh) installs what building and playing need and
# no test tool: tools/deps.sh's run list shares no package with its test
# lists, and names none of the tools the tests alone use.  Cheap: it reads
# the lists and installs nothing.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

run=$(bash "$root/tools/deps.sh" --list) || { echo "FAIL: tools/deps.sh --list failed" >&2; exit 1; }
all=$(bash "$root/tools/deps.sh" --list --test --cross) || { echo "FAIL: tools/deps.sh --list --test --cross failed" >&2; exit 1; }
[ -n "$run" ] || fail "the run list is empty"
testonly=$(comm -13 <(sort -u <<<"$run") <(sort -u <<<"$all"))
[ -n "$testonly" ] || fail "the test lists add nothing to the run list"

# Tools that only the tests use, whichever list names them.
for tool in libgtest-dev libsdl1.2-compat xvfb xdotool x11-apps imagemagick openbox lintian man-db \
    desktop-file-utils appstream ccache qemu-user-static dpkg-dev clang lld patchelf squashfs-tools zip unzip; do
    grep -q -x -F -- "$tool" <<<"$run" && fail "the run list names $tool, which only the tests use"
    grep -q -x -F -- "$tool" <<<"$testonly" || fail "no test list names $tool"
done
# Nor any cross compiler or cross binutils.
grep -E -e '^(g\+\+|gcc|binutils)-.*-linux-gnu' <<<"$run" | while read -r p; do
    echo "FAIL: the run list names $p, a cross tool only the tests use" >&2
    exit 1
done || failures=$((failures + 1))
# What the run command itself must have: the compiler, CMake and the SDL
# 1.2 libraries it builds against.
for need in cmake g++ pkg-config libsdl1.2-dev libsdl-image1.2-dev libsdl-ttf2.0-dev; do
    grep -q -x -F -- "$need" <<<"$run" || fail "the run list lacks $need, which the build needs"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"

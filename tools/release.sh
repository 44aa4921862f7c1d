#!/usr/bin/env bash
# Makes every download of a release from the commit checked out, the same
# bytes from every build of it:
#
#   bash tools/release.sh [OUTDIR]     (default dist/)
#   bash tools/release.sh --verify
#
# OUTDIR, which must not exist or be empty, gets, for the version in
# CMakeLists.txt:
#   noughts-VERSION.tar.gz       the commit's source (git archive); it builds
#                                and tests without git, reading the commit's
#                                time from .git_archival.txt
#   noughts_VERSION_amd64.deb    the desktop package (tools/package.sh)
#   noughts_VERSION_arm64.deb    the same cross-built for Debian 12's arm64
#   noughts.zip                  the PortMaster port (tools/port.sh --zip)
#   noughts.opk                  the OpenDingux package (tools/opk.sh)
#   RELEASE-NOTES.md             this version's notes (tools/news.py notes)
#   SHA256SUMS                   over all of the above
# and a table of them, with sizes and SHA-256, is printed at the end.
#
# Everything is built from the tarball itself, unpacked into a scratch
# folder, and each package is checked on the way: lintian, the amd64
# package's own test, the arm64 package's programs under qemu-user in the
# arm64 sysroot.  The files are moved into OUTDIR only when every step has
# passed; a failing step stops the release and is named.  A tree with
# changes to committed files is refused.  Dates come from SOURCE_DATE_EPOCH,
# set from the commit when unset.
#
# --verify builds the release twice, the second time in another folder,
# with another clock, time zone, locale, umask, HOME, host name and number
# of processors, and compares the two with diffoscope, which must find no
# difference.  JOBS=N limits the parallel jobs of each build.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
me=tools/release.sh

usage() {
    echo "usage: $me [OUTDIR] | --verify" >&2
    exit 2
}
mode=release
case "${1:-}" in
    -h | --help)
        sed -n '2,/^set /{/^set /d;s/^# \{0,1\}//;p}' "$0"
        exit 0
        ;;
    --verify)
        [ $# -eq 1 ] || usage
        mode=verify && shift
        ;;
    -*) usage ;;
esac
[ $# -le 1 ] || usage

die() {
    echo "$me: $*" >&2
    exit 1
}

# The commands the release runs, each with the Debian package it comes in.
tools=(git:git gzip:gzip tar:tar sha256sum:coreutils python3:python3 cmake:cmake
    dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev lintian:lintian convert:imagemagick
    zip:zip unzip:unzip mksquashfs:squashfs-tools clang:clang ld.lld:lld patchelf:patchelf
    aarch64-linux-gnu-g++:g++-aarch64-linux-gnu arm-linux-gnueabihf-strip:binutils-arm-linux-gnueabihf
    mipsel-linux-gnu-g++:g++-mipsel-linux-gnu qemu-aarch64-static:qemu-user-static
    desktop-file-validate:desktop-file-utils xdpyinfo:x11-utils)
[ "$mode" = verify ] && tools+=(diffoscope:diffoscope-minimal faketime:faketime unshare:util-linux taskset:util-linux)
# Installs what is missing, as the other tools do; what cannot be
# installed is named with its package.
missing=()
for entry in "${tools[@]}"; do
    command -v "${entry%%:*}" >/dev/null || missing+=("${entry#*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
    bash tools/deps.sh "${missing[@]}" >&2 || true
    for entry in "${tools[@]}"; do
        command -v "${entry%%:*}" >/dev/null ||
            die "${entry%%:*} is missing: install the Debian package ${entry#*:} (apt-get install ${entry#*:})"
    done
fi

git rev-parse --git-dir >/dev/null 2>&1 || die "$root is not a git checkout: a release is made from a commit"
changed=$(git status --porcelain --untracked-files=no)
if [ -n "$changed" ]; then
    echo "$me: the tree has changes that are not committed; commit or stash them, as a release is made from a commit:" >&2
    sed 's/^.../  /' <<<"$changed" >&2
    exit 1
fi
version=$(sed -n 's/^project(noughts VERSION \([0-9][0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || die "CMakeLists.txt names no version in project(noughts VERSION ...)"

if [ "$mode" = verify ]; then
    # Two clones of the commit in two folders, each making its release under
    # conditions that differ in everything a build may leak.  The sysroots
    # are linked in, so that both link the same foreign packages.
    verify=$(mktemp -d)
    trap 'rm -rf "$verify"' EXIT
    trap 'exit 130' INT TERM HUP
    commit=$(git rev-parse HEAD)
    one=$verify/one two=$verify/two/a/much/longer/path
    for dir in "$one" "$two"; do
        mkdir -p "$dir/tmp" "$dir/home"
        git clone -q --no-checkout "$root" "$dir/noughts"
        git -C "$dir/noughts" checkout -q "$commit"
        ln -s "$root/build-sysroot" "$dir/noughts/build-sysroot"
    done
    half=$(($(nproc) / 2))
    ((half >= 1)) || half=1
    cpus=$(python3 -c "import os; print(','.join(map(str, sorted(os.sched_getaffinity(0))[:$half])))")
    # A host name of its own needs a UTS namespace, which only root may make.
    uts=(unshare --uts)
    rename='hostname noughts-verify-two && '
    if ! unshare --uts true 2>/dev/null; then
        echo "$me: the host name is not varied: unshare --uts needs root" >&2
        uts=() rename=
    fi
    locale=$(locale -a 2>/dev/null | grep -i -m1 -E '^(fr|de|es|ja).*utf-?8$' || echo C.UTF-8)
    echo "== build one of $commit: umask 0022, TZ UTC, LC_ALL C, all processors"
    (umask 0022 && env TMPDIR="$one/tmp" HOME="$one/home" TZ=UTC LC_ALL=C LANG=C \
        bash "$one/noughts/tools/release.sh" "$one/dist") || die "the first build failed"
    echo "== build two: another folder, umask 0002, TZ Etc/GMT-14, LC_ALL $locale, $half processors, a clock 550 days ahead, ${rename:+another host name}"
    # The clock runs 550 days ahead for everything but apt-get and find,
    # which judge the sysroots' day-old package lists by the real one.
    (umask 0002 && "${uts[@]}" env TMPDIR="$two/tmp" HOME="$two/home" \
        TZ=Etc/GMT-14 LC_ALL="$locale" LANG="$locale" JOBS="$half" FAKETIME_SKIP_CMDS=apt-get,find \
        bash -c "${rename}exec taskset -c \"\$1\" faketime -f +550d bash \"\$2\" \"\$3\"" \
        verify "$cpus" "$two/noughts/tools/release.sh" "$two/dist") || die "the second build failed"
    report=$root/build-logs/diffoscope.txt
    mkdir -p "$root/build-logs"
    # The files, not the times they were written at.
    if diffoscope --exclude-directory-metadata=yes --text "$report" "$one/dist" "$two/dist" >/dev/null; then
        rm -f "$report"
        echo "== the two builds are identical:"
        cat "$one/dist/SHA256SUMS"
    else
        die "the two builds differ: diffoscope's report is $report"
    fi
    exit 0
fi

out=$(realpath -m -- "${1:-dist}")
if [ -e "$out" ] && { [ ! -d "$out" ] || [ -n "$(ls -A "$out")" ]; }; then
    die "$out exists and is not an empty folder; name a new one, as a release is never mixed with older files"
fi
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH

# The build, and the release until it is whole, in scratch folders; the
# release's beside OUTDIR, so that it is moved into place at once.
work=$(mktemp -d)
mkdir -p "$(dirname "$out")"
stage=$(mktemp -d "$(dirname "$out")/.release.XXXXXX")
trap 'rm -rf "$work" "$stage"' EXIT
# Stopped (Ctrl-C), it removes them too.
trap 'exit 130' INT TERM HUP
logs=$work/logs
mkdir -p "$logs"

# step NAME COMMAND...: runs a step of the release, its output in a log
# that is shown when it fails; a failure ends the release.
step() {
    local stepname=$1 start=$SECONDS
    shift
    printf '== %-12s ' "$stepname"
    if "$@" >"$logs/$stepname.log" 2>&1; then
        echo "done ($((SECONDS - start)) s)"
    else
        echo "FAILED"
        tail -n 60 "$logs/$stepname.log" | sed 's/^/   /' >&2
        die "the step '$stepname' failed; nothing was written to $out"
    fi
}

name=noughts-$version
src=$work/$name
tarball() {
    git -c tar.umask=0022 archive --format=tar --prefix="$name/" HEAD | gzip -9n >"$stage/$name.tar.gz"
    tar -xzf "$stage/$name.tar.gz" -C "$work"
    # The foreign packages the builds link against, fetched once for every
    # build from this checkout.
    ln -s "$root/build-sysroot" "$src/build-sysroot"
}
sysroots() {
    local arch
    bash tools/sysroot.sh mipsel
    for arch in aarch64 armhf; do
        bash tools/sysroot.sh "$arch"
        bash tools/sysroot.sh --bullseye "$arch"
    done
}
# package ARCH: the Debian package, checked by lintian.
package() {
    local deb
    deb=$(cd "$src" && bash tools/package.sh "$1" | tail -n 1)
    lintian --fail-on error,warning "$deb"
    cp "$deb" "$stage/"
}
# The amd64 package: the package test of the suite, on this package.
amd64test() {
    env NOUGHTS_BIN="$src/build-package/noughts" NOUGHTS_SOURCE_DIR="$src" \
        NOUGHTS_FAKEMENU_BIN=/bin/false NOUGHTS_FAKEMENU_LOG="$work/fakemenu.log" \
        PACKAGE_DEB="$stage/noughts_${version}_amd64.deb" bash "$src/tests/program/package_test.sh"
}
arm64test() {
    bash "$src/tests/package/arm64_test.sh" "$stage/noughts_${version}_arm64.deb"
}
port() {
    (cd "$src" && bash tools/port.sh --zip "$work/port")
    cp "$work/port/noughts.zip" "$stage/"
}
opk() {
    (cd "$src" && bash tools/opk.sh "$work/opk")
    cp "$work/opk/noughts.opk" "$stage/"
}
notes() {
    (cd "$src" && python3 tools/news.py notes "$version") >"$stage/RELEASE-NOTES.md"
    [ -s "$stage/RELEASE-NOTES.md" ] || { echo "tools/news.py printed no notes for $version" >&2; return 1; }
}

step sysroots sysroots
step tarball tarball
step deb-amd64 package amd64
step test-amd64 amd64test
step deb-arm64 package arm64
step test-arm64 arm64test
step port port
step opk opk
step notes notes

artifacts=("$name.tar.gz" "noughts_${version}_amd64.deb" "noughts_${version}_arm64.deb" noughts.zip noughts.opk RELEASE-NOTES.md)
(cd "$stage" && sha256sum "${artifacts[@]}" >SHA256SUMS)
chmod 644 "$stage"/*
chmod 755 "$stage"
[ ! -d "$out" ] || rmdir "$out"
mv "$stage" "$out"

printf '\nRelease %s in %s:\n\n| artifact | size (bytes) | SHA-256 |\n|---|---|---|\n' "$version" "$out"
while read -r sum file; do
    printf '| %s | %s | %s |\n' "$file" "$(stat -c %s "$out/$file")" "$sum"
done <"$out/SHA256SUMS"

#!/usr/bin/env bash
# Builds an emulated ARM handheld for the tests, from Debian's packages:
# Debian 12's arm64 kernel and a root filesystem (an uncompressed initramfs)
# holding what a handheld's firmware gives a port and nothing more: glibc,
# the C++ runtime, SDL2 drawing through KMS/DRM with Mesa's software GLES,
# FreeType, libpng, zlib, busybox and bash for the launch script.
#
#   bash tools/device.sh bullseye|bookworm
#
# bullseye is the oldest firmware the port is for (Debian 11: glibc 2.31,
# SDL2 2.0.14), bookworm a newer one (Debian 12: SDL2 2.26).  The result,
# in build-device/:
#   Image             the kernel, for qemu-system-aarch64 -M virt
#   RELEASE/root.cpio the root filesystem, whose /init sets up the screen
#                     (virtio-gpu), the keys (virtio keyboard) and a user
#                     "player", then runs /device/run from an initramfs
#                     given after it (tests/device/handheld.py makes one),
#                     and powers the machine off
# The packages come through a private apt configuration, as tools/sysroot.sh
# fetches its sysroots; a stamp of the resolved versions makes a second run
# return at once.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: $0 bullseye|bookworm" >&2
    exit 2
}
[ $# -eq 1 ] || usage
case $1 in
    bullseye | bookworm) release=$1 ;;
    -h | --help)
        sed -n '2,/^set /{/^set /d;s/^# \{0,1\}//;p}' "$0"
        exit 0
        ;;
    *) usage ;;
esac
bash tools/deps.sh cpio kmod qemu-system-arm python3 >/dev/null

top=$PWD/build-device
# What a firmware gives a port: the C and C++ runtimes, SDL2 with Mesa's
# GLES and GBM for KMS/DRM, FreeType, libpng and zlib (tools/port.sh's
# FIRMWARE list); bash runs the launch script.
packages=(busybox-static bash libc6 libstdc++6 libgcc-s1 libsdl2-2.0-0 libudev1 libfreetype6 libpng16-16 zlib1g
    libgl1-mesa-dri libgbm1 libegl-mesa0 libegl1 libgles2 libgl1)
# The modules the screen and the keys need, in the order they load.
modules=(virtio_pci virtio_gpu virtio_input evdev)

# aptfor RELEASE: a private apt configuration for RELEASE's arm64 packages,
# its lists fetched once a day; prints the configuration's path.
aptfor() {
    local apt=$top/apt-$1 mirror sandbox=
    mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/debs" "$apt/etc/preferences.d" "$apt/etc/sources.list.d"
    : >"$apt/status"
    [ "$(id -u)" -eq 0 ] && sandbox='APT::Sandbox::User "root";'
    mirror=$(cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null |
        grep -o -m1 -E 'https?://[^ ]*/debian/?( |$)' | tr -d ' ' || true)
    mirror=${mirror:-http://deb.debian.org/debian}
    # main only: the security pool is not needed for a test machine.
    echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] ${mirror%/} $1 main" >"$apt/etc/sources.list"
    cat >"$apt/apt.conf" <<CONF
$sandbox
APT::Architecture "arm64";
APT::Architectures { "arm64"; };
APT::Install-Recommends "false";
Dir::State "$apt";
Dir::State::Lists "$apt/lists";
Dir::State::status "$apt/status";
Dir::Cache "$apt";
Dir::Cache::archives "$apt/archives";
Dir::Etc::Preferences "$apt/etc/preferences";
Dir::Etc::PreferencesParts "$apt/etc/preferences.d";
Dir::Etc::SourceList "$apt/etc/sources.list";
Dir::Etc::SourceParts "$apt/etc/sources.list.d";
Debug::NoLocking "true";
CONF
    if [ -z "$(find "$apt/lists" -maxdepth 1 -name '*Packages*' -mtime -1 2>/dev/null | head -n1)" ]; then
        echo "== fetching the arm64 package lists of $1" >&2
        APT_CONFIG=$apt/apt.conf apt-get -qq update >&2
    fi
    echo "$apt/apt.conf"
}

# resolve PACKAGE...: what installing them into an empty system would
# unpack, as name=version.
resolve() {
    apt-get -s -qq install "$@" | awk '/^Inst /{ v = $3; gsub(/[()]/, "", v); print $2 "=" v }' | sort
}

# fetch DIR NAME=VERSION...: downloads the packages and unpacks them into DIR.
fetch() {
    local dir=$1 debs pv
    shift
    debs=$(dirname "$APT_CONFIG")/debs
    (cd "$debs" && apt-get -qq download "$@")
    for pv in "$@"; do
        dpkg -x "$debs/${pv%%=*}_${pv#*=}_arm64.deb" "$dir" 2>/dev/null ||
            dpkg -x "$debs/${pv%%=*}_"*"_arm64.deb" "$dir" 2>/dev/null ||
            dpkg -x "$debs/${pv%%=*}_"*"_all.deb" "$dir"
    done
}

# --- the kernel, Debian 12's, for both roots --------------------------------------------
APT_CONFIG=$(aptfor bookworm)
export APT_CONFIG
kpkg=$(apt-cache depends linux-image-arm64 | sed -n 's/^ *Depends: \(linux-image-[0-9].*-arm64\)$/\1/p' | head -n1)
kset=$(resolve "$kpkg" | grep "^$kpkg=")
if [ "$(cat "$top/kernel/stamp" 2>/dev/null)" != "$kset" ]; then
    echo "== unpacking $kset"
    rm -rf "$top/kernel"
    mkdir -p "$top/kernel/root"
    fetch "$top/kernel/root" "$kset"
    depmod -b "$top/kernel/root" "$(ls "$top/kernel/root/lib/modules")"
    echo "$kset" >"$top/kernel/stamp"
fi
kver=$(ls "$top/kernel/root/lib/modules")
cp "$top/kernel/root/boot/vmlinuz-$kver" "$top/Image.new" && mv "$top/Image.new" "$top/Image"

# --- the root filesystem ----------------------------------------------------------------
APT_CONFIG=$(aptfor "$release")
wanted=$(resolve "${packages[@]}")
[ -n "$wanted" ] || { echo "$0: could not resolve the $release packages" >&2; exit 1; }
stamp=$(printf '%s\n%s\n%s\n' "$kset" "$wanted" "$(sha256sum "$0" | cut -d' ' -f1)")
out=$top/$release
if [ -f "$out/root.cpio" ] && [ "$(cat "$out/stamp" 2>/dev/null)" = "$stamp" ]; then
    exit 0
fi
echo "== unpacking $(echo "$wanted" | wc -l) arm64 packages of $release"
rm -rf "$out"
root=$out/root
mkdir -p "$root"
# shellcheck disable=SC2086  # one package a word
fetch "$root" $wanted
rm -rf "$root/usr/share/doc" "$root/usr/share/man" "$root/usr/share/info" "$root/usr/share/locale"

# The modules, with those they need before them.
mkdir -p "$root/lib/modules"
for m in "${modules[@]}"; do
    modprobe -d "$top/kernel/root" -S "$kver" --show-depends "$m" | awk '$1 == "insmod" { print $2 }'
done | awk '!seen[$0]++' | while read -r ko; do
    rel=${ko#"$top/kernel/root"}
    mkdir -p "$root$(dirname "$rel")"
    case $ko in
        *.xz) xz -dc "$ko" >"$root${rel%.xz}" && echo "${rel%.xz}" ;;
        *) cp "$ko" "$root$rel" && echo "$rel" ;;
    esac
done >"$root/lib/modules/order"

mkdir -p "$root/etc" "$root/proc" "$root/sys" "$root/dev" "$root/tmp" "$root/run" "$root/home/player" "$root/device" "$root/lib/firmware"
cat >"$root/etc/passwd" <<'EOF'
root:x:0:0:root:/root:/bin/sh
player:x:1000:1000:player:/home/player:/bin/sh
EOF
cat >"$root/etc/group" <<'EOF'
root:x:0:
video:x:44:player
input:x:101:player
player:x:1000:
EOF

cat >"$root/init" <<'EOF'
#!/bin/busybox sh
# The handheld's start: the screen and the keys, a user of the launcher's
# kind, then the run the test machine gave in /device/run.
/bin/busybox --install -s /bin 2>/dev/null
export PATH=/bin:/usr/bin:/sbin:/usr/sbin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mkdir -p /dev/pts /dev/shm
# What udev makes on a firmware; bash's process substitution needs /dev/fd.
ln -s /proc/self/fd /dev/fd
ln -s /proc/self/fd/0 /dev/stdin
ln -s /proc/self/fd/1 /dev/stdout
ln -s /proc/self/fd/2 /dev/stderr
mount -t tmpfs tmpfs /tmp
mount -t tmpfs tmpfs /run
mount -t tmpfs tmpfs /dev/shm
chmod 1777 /tmp /dev/shm
# Module settings on the kernel's command line, as modprobe would take them.
while read -r ko; do
    name=$(basename "$ko" .ko | tr - _)
    # shellcheck disable=SC2046  # one setting a word
    insmod "$ko" $(tr ' ' '\n' </proc/cmdline | sed -n "s/^$name\.//p") || echo "device: insmod $ko failed"
done </lib/modules/order
# A real handheld's launcher gives its users the screen and the pad.
for i in $(seq 100); do
    [ -e /dev/dri/card0 ] && [ -e /dev/input/event0 ] && break
    usleep 50000
done
chgrp video /dev/dri/* && chmod 660 /dev/dri/*
chgrp input /dev/input/event* && chmod 660 /dev/input/event*
chown -R player:player /home/player
echo "device: up"
if [ -x /device/run ]; then
    /device/run
    echo "device: run ended with status $?"
else
    echo "device: no /device/run"
fi
sync
poweroff -f
EOF
chmod 755 "$root/init"

(cd "$root" && find . | cpio -o -H newc -R 0:0 --quiet) >"$out/root.cpio"
rm -rf "$root"
echo "$stamp" >"$out/stamp"
echo "== $out/root.cpio: $(du -m "$out/root.cpio" | cut -f1) MB"

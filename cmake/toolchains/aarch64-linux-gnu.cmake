# 64-bit ARM Linux (arm64), built with Debian's g++-aarch64-linux-gnu against
# the sysroot of tools/sysroot.sh aarch64; tests run under qemu-aarch64-static.
set(NOUGHTS_ARCH aarch64)
set(NOUGHTS_PROCESSOR aarch64)
set(NOUGHTS_TRIPLET aarch64-linux-gnu)
set(NOUGHTS_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

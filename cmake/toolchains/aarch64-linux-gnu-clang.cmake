# 64-bit ARM Linux (arm64) built with clang and lld against Debian 11's
# sysroot (tools/sysroot.sh --bullseye aarch64): the port's game, which must
# run on the handhelds' older glibc.
set(NOUGHTS_ARCH aarch64)
set(NOUGHTS_PROCESSOR aarch64)
set(NOUGHTS_TRIPLET aarch64-linux-gnu)
set(NOUGHTS_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-clang-cross.cmake)

# 32-bit ARM Linux with hardware floating point (armhf) built with clang and
# lld against Debian 11's sysroot (tools/sysroot.sh --bullseye armhf): the
# port's game, which must run on the handhelds' older glibc.
set(NOUGHTS_ARCH armhf)
set(NOUGHTS_PROCESSOR arm)
set(NOUGHTS_TRIPLET arm-linux-gnueabihf)
set(NOUGHTS_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-clang-cross.cmake)

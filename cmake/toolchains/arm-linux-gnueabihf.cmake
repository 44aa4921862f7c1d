# 32-bit ARM Linux with hardware floating point (armhf), built with Debian's
# g++-arm-linux-gnueabihf against the sysroot of tools/sysroot.sh armhf;
# tests run under qemu-arm-static.
set(NOUGHTS_ARCH armhf)
set(NOUGHTS_PROCESSOR arm)
set(NOUGHTS_TRIPLET arm-linux-gnueabihf)
set(NOUGHTS_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

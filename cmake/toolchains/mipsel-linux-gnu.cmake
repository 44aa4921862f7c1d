# 32-bit little-endian MIPS Linux (mipsel), the processor of the OpenDingux
# handhelds (MIPS32r2 with a floating-point unit), built with Debian's
# g++-mipsel-linux-gnu against the sysroot of tools/sysroot.sh mipsel; tests
# run under qemu-mipsel-static.
set(NOUGHTS_ARCH mipsel)
set(NOUGHTS_PROCESSOR mipsel)
set(NOUGHTS_TRIPLET mipsel-linux-gnu)
set(NOUGHTS_QEMU qemu-mipsel-static)
# Debian's default already, named so that a change of default cannot move the
# build past what the handhelds run.
set(CMAKE_C_FLAGS_INIT "-march=mips32r2")
set(CMAKE_CXX_FLAGS_INIT "-march=mips32r2")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

# Shared by the clang toolchain files: Debian's clang and lld cross-building
# for NOUGHTS_TRIPLET against an older distribution's sysroot, with that
# sysroot's own libc, crt files and libstdc++ (GCC's cross g++ would pull in
# its own, newer, start files and runtime).  What is built runs on that
# sysroot's glibc and newer: the port's files for today's handhelds.
#
# The sysroot is build-sysroot/bullseye-ARCH/root of the source tree (made
# by 'tools/sysroot.sh --bullseye ARCH') unless the environment names another
# in NOUGHTS_SYSROOT (the environment, so that CMake's trial compilations
# see it too).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${NOUGHTS_PROCESSOR})

if(DEFINED ENV{NOUGHTS_SYSROOT})
  set(NOUGHTS_SYSROOT_DIR "$ENV{NOUGHTS_SYSROOT}")
else()
  get_filename_component(NOUGHTS_SYSROOT_DIR
    "${CMAKE_CURRENT_LIST_DIR}/../../build-sysroot/bullseye-${NOUGHTS_ARCH}/root" ABSOLUTE)
endif()
if(NOT EXISTS "${NOUGHTS_SYSROOT_DIR}/usr/include/SDL/SDL.h")
  message(FATAL_ERROR "No ${NOUGHTS_ARCH} sysroot at ${NOUGHTS_SYSROOT_DIR}: "
    "make it with 'bash tools/sysroot.sh --bullseye ${NOUGHTS_ARCH}' (tools/port.sh does)")
endif()

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${NOUGHTS_TRIPLET})
set(CMAKE_CXX_COMPILER_TARGET ${NOUGHTS_TRIPLET})
set(CMAKE_SYSROOT "${NOUGHTS_SYSROOT_DIR}")
# The sysroot's GCC installation (crtbegin, libgcc, libstdc++'s headers),
# never this machine's cross compilers under /usr/lib/gcc-cross.
set(NOUGHTS_CLANG_FLAGS "--gcc-toolchain=${NOUGHTS_SYSROOT_DIR}/usr")
set(CMAKE_C_FLAGS_INIT "${NOUGHTS_CLANG_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${NOUGHTS_CLANG_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-fuse-ld=lld")
include(${CMAKE_CURRENT_LIST_DIR}/sysroot-common.cmake)

# Shared by the Linux cross toolchain files (ARM, mipsel): Debian's cross compiler for
# NOUGHTS_TRIPLET, the sysroot that tools/sysroot.sh unpacks for
# NOUGHTS_ARCH, pkg-config pointed into it, and test programs run under
# qemu-user with the sysroot as their root for libraries.
#
# The sysroot is build-sysroot/ARCH/root of the source tree unless the
# environment names another in NOUGHTS_SYSROOT (the environment, not a cache
# setting, so that CMake's own trial compilations see it too).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${NOUGHTS_PROCESSOR})

if(DEFINED ENV{NOUGHTS_SYSROOT})
  set(NOUGHTS_SYSROOT_DIR "$ENV{NOUGHTS_SYSROOT}")
else()
  get_filename_component(NOUGHTS_SYSROOT_DIR
    "${CMAKE_CURRENT_LIST_DIR}/../../build-sysroot/${NOUGHTS_ARCH}/root" ABSOLUTE)
endif()
if(NOT EXISTS "${NOUGHTS_SYSROOT_DIR}/usr/include/SDL/SDL.h")
  message(FATAL_ERROR "No ${NOUGHTS_ARCH} sysroot at ${NOUGHTS_SYSROOT_DIR}: "
    "make it with 'bash tools/sysroot.sh ${NOUGHTS_ARCH}' (tools/cross.sh does)")
endif()

set(CMAKE_C_COMPILER ${NOUGHTS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${NOUGHTS_TRIPLET}-g++)
set(CMAKE_SYSROOT "${NOUGHTS_SYSROOT_DIR}")
include(${CMAKE_CURRENT_LIST_DIR}/sysroot-common.cmake)

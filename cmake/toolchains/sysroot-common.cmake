# Shared by the cross toolchain files, once each has set CMAKE_SYSROOT from
# NOUGHTS_SYSROOT_DIR: libraries, headers and pkg-config files come from the
# sysroot only, and test programs run under qemu-user with it as their root.
set(CMAKE_FIND_ROOT_PATH "${NOUGHTS_SYSROOT_DIR}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Only the sysroot's .pc files, their paths prefixed with the sysroot.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${NOUGHTS_SYSROOT_DIR}")
set(ENV{PKG_CONFIG_LIBDIR}
  "${NOUGHTS_SYSROOT_DIR}/usr/lib/${NOUGHTS_TRIPLET}/pkgconfig:${NOUGHTS_SYSROOT_DIR}/usr/share/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})

# The desktop launcher and package are for this machine's own builds: the
# launcher starts the game directly, which a foreign binary cannot be here.
set(NOUGHTS_DESKTOP OFF CACHE BOOL "Build the desktop launcher, icon and package")

# CTest, gtest_discover_tests and add_test run the test programs through it.
set(CMAKE_CROSSCOMPILING_EMULATOR ${NOUGHTS_QEMU} -L "${NOUGHTS_SYSROOT_DIR}")

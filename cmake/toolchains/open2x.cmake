# Builds the game with the original handheld's own toolchain, the open2x SDK:
# gcc 4.1 for the ARM920T with glibc 2.3 and the libraries the game needs
# (SDL 1.2, SDL_image 1.2, SDL_ttf 2.0 and what they stand on) installed
# under one root.  The SDK brings no CMake; the host's CMake drives it:
#
#   cmake -S . -B build-open2x -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/open2x.cmake \
#         -DOPEN2X_ROOT=/opt/open2x/gcc-4.1.1-glibc-2.3.6
#   cmake --build build-open2x
#
# The result is build-open2x/noughts.gpe, linked statically so that it
# needs nothing from the handheld's own libraries.
set(OPEN2X_ROOT "/opt/open2x/gcc-4.1.1-glibc-2.3.6" CACHE PATH "Root of the open2x toolchain and its libraries")
# try_compile projects read this file again and need the root as well.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OPEN2X_ROOT)

# The handheld leaves the game about 23 MB: skins get the smaller budget.
set(NOUGHTS_SMALL_MEMORY ON CACHE BOOL "Hold skins to the original handheld's smaller memory budget")

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(OPEN2X_PREFIX "${OPEN2X_ROOT}/bin/arm-open2x-linux-")
if(NOT EXISTS "${OPEN2X_PREFIX}g++")
  message(FATAL_ERROR "No open2x compiler at ${OPEN2X_PREFIX}g++: "
    "install the open2x toolchain there or give its root with -DOPEN2X_ROOT=DIR")
endif()
set(CMAKE_C_COMPILER "${OPEN2X_PREFIX}gcc")
set(CMAKE_CXX_COMPILER "${OPEN2X_PREFIX}g++")
set(CMAKE_AR "${OPEN2X_PREFIX}ar" CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB "${OPEN2X_PREFIX}ranlib" CACHE FILEPATH "Archive indexer")
set(CMAKE_STRIP "${OPEN2X_PREFIX}strip" CACHE FILEPATH "Symbol stripper")

set(CMAKE_C_FLAGS_INIT "-mcpu=arm920t")
set(CMAKE_CXX_FLAGS_INIT "-mcpu=arm920t")
# The handheld's firmwares differ in their libraries; a static program runs
# on all of them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Headers, libraries and pkg-config files come from the SDK alone; programs
# run on the host.
set(CMAKE_FIND_ROOT_PATH "${OPEN2X_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${OPEN2X_ROOT}/lib/pkgconfig:${OPEN2X_ROOT}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# The SDK's .pc files name their own absolute prefix: no sysroot to add.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The handheld's menu runs programs named *.gpe.  CMake sets the suffix
# afresh after reading this file, so it is set again once the compiler is
# known.
set(CMAKE_USER_MAKE_RULES_OVERRIDE_CXX "${CMAKE_CURRENT_LIST_DIR}/open2x-suffix.cmake")

# Only the game itself: the tests and the skin tool want C++17, which gcc 4.1
# does not know, and the tests could not run on this machine anyway; the
# desktop launcher and package are for desktop machines.
set(NOUGHTS_TESTS OFF CACHE BOOL "Build the tests")
set(NOUGHTS_SKINTOOL OFF CACHE BOOL "Build the skin author's tool")
set(NOUGHTS_DESKTOP OFF CACHE BOOL "Build the desktop launcher, icon and package")
set(NOUGHTS_STATIC ON CACHE BOOL "Link the libraries beneath SDL, SDL_image and SDL_ttf statically")

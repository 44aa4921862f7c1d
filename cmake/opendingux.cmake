# The settings of the game built for the OpenDingux handhelds (GCW Zero,
# RG350, RG280 and their kin), read as CMake's initial cache together with
# the mipsel toolchain file; tools/opk.sh packs the result into an OPK:
#
#   cmake -S . -B build-opk -C cmake/opendingux.cmake \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mipsel-linux-gnu.cmake
set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type")
# One program for every firmware: nothing of the device's libraries is used.
set(NOUGHTS_FULLY_STATIC ON CACHE BOOL "Link the game fully statically")
# The buttons arrive as keys, with names of their own.
set(NOUGHTS_KEYS opendingux CACHE STRING "Key table")
# No menu to hand over to: when the game ends the launcher comes back.
set(NOUGHTS_MENU_DIR "" CACHE STRING "Working directory of the platform menu")
set(NOUGHTS_MENU_PROGRAM "" CACHE STRING "Platform menu program run at exit (empty: none)")
# The game alone.
set(NOUGHTS_TESTS OFF CACHE BOOL "Build the tests")
set(NOUGHTS_SKINTOOL OFF CACHE BOOL "Build the skin author's tool")
set(NOUGHTS_DESKTOP OFF CACHE BOOL "Build the desktop launcher, icon and package")
# The firmware's screen and buttons, reached past SDL: its own SDL cannot be
# loaded by this program, and ours cannot open them as the launcher runs apps.
set(NOUGHTS_OPENDINGUX_SCREEN ON CACHE BOOL "Show the game on /dev/fb0 and read the buttons from evdev, past SDL")

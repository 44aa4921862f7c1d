# A fully static game: the C and C++ runtimes, SDL, SDL_image, SDL_ttf and
# everything beneath them linked into one program that needs nothing of the
# device's own libraries (included by the top CMakeLists.txt when
# NOUGHTS_FULLY_STATIC is on; cmake/opendingux.cmake turns it on).
#
# The list below is the one place that names the libraries.  It is written by
# hand because pkg-config's static lines are incomplete for Debian's archives
# (SDL_image's lacks png, tiff, jpeg and webp, SDL_ttf's lacks freetype and
# brotli, tiff's lacks its own compressors) and a static link needs each
# library before the ones it calls: SDL_image before tiff, tiff before jpeg,
# freetype before png, libcaca and everything else before zlib, all before
# libc's parts.
if(NOUGHTS_TESTS OR NOUGHTS_SKINTOOL)
  message(FATAL_ERROR "NOUGHTS_FULLY_STATIC builds the game alone: turn "
    "NOUGHTS_TESTS and NOUGHTS_SKINTOOL off (cmake/opendingux.cmake does)")
endif()
option(NOUGHTS_STATIC_X11 "Keep SDL's X11 and libcaca video drivers in the fully static game" OFF)

# The imported SDL targets then name the archives, not the shared objects.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
enable_language(C)

set(NOUGHTS_STATIC_LIBS
  SDL_ttf freetype
  SDL_image tiff webp jpeg png16 Lerc jbig deflate lzma zstd
  brotlidec brotlicommon
  SDL)
if(NOUGHTS_STATIC_X11)
  list(APPEND NOUGHTS_STATIC_LIBS caca slang ncursesw tinfo Xext X11 xcb Xau Xdmcp)
endif()
list(APPEND NOUGHTS_STATIC_LIBS z stdc++ pthread dl m)

# SDL's drivers that would call libraries Debian has no archives of (ALSA,
# PulseAudio), or that a handheld cannot use (X11, DGA, libcaca), replaced by
# ones that are never available.
set(NOUGHTS_STATIC_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/absent.c ${CMAKE_CURRENT_LIST_DIR}/noaudio.c)
if(NOT NOUGHTS_STATIC_X11)
  list(APPEND NOUGHTS_STATIC_SOURCES ${CMAKE_CURRENT_LIST_DIR}/nox11.c)
endif()

# noughts_static_link(TARGET): links TARGET fully statically.
function(noughts_static_link target)
  target_sources(${target} PRIVATE ${NOUGHTS_STATIC_SOURCES})
  list(TRANSFORM NOUGHTS_STATIC_LIBS PREPEND "-l" OUTPUT_VARIABLE libs)
  target_link_libraries(${target} PRIVATE ${libs})
  target_link_options(${target} PRIVATE -static)
endfunction()

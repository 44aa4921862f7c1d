# desktop.cmake -- the game on a desktop: the launcher that tools/run.sh
# starts, and the Debian package (cpack -G DEB) that lays the game out as
# Debian lays out games.  The package's files are the install component
# "deb", left out of a plain `cmake --install`, so that the flat layout of
# the handheld stays as it is.

option(NOUGHTS_DESKTOP "Build the desktop launcher, icon and package" ON)
if(NOT NOUGHTS_DESKTOP)
  return()
endif()

set(NOUGHTS_VERSION ${PROJECT_VERSION})
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(compat_default "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/sdl12-compat")
else()
  set(compat_default "/usr/lib/sdl12-compat")
endif()
set(NOUGHTS_SDL12COMPAT_DIR "${compat_default}" CACHE PATH
  "Folder of sdl12-compat's libSDL-1.2.so.0, which the desktop launcher prefers")

set(desktop_dir ${PROJECT_BINARY_DIR}/desktop)
set(launcher_permissions
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# tools/run.sh's launcher, beside the flat layout in build/dist.
set(NOUGHTS_LAUNCH_BIN dist/noughts)
set(NOUGHTS_LAUNCH_DATA dist)
# Run from the repository, the game reads build/dist's skins alone.
set(NOUGHTS_LAUNCH_USERSKINS "")
configure_file(${CMAKE_CURRENT_LIST_DIR}/launcher.in ${PROJECT_BINARY_DIR}/noughts-run @ONLY
  FILE_PERMISSIONS ${launcher_permissions})

# The package's: /usr/games/noughts, two folders up from the program and
# its data.
set(NOUGHTS_LAUNCH_BIN ../lib/games/noughts/noughts)
set(NOUGHTS_LAUNCH_DATA ../share/games/noughts)
# Installed, it finds skins of the user's own as well: the part of the
# launcher that lays them out is pasted in whole, so that the installed
# launcher holds no switch that is always on.
file(READ ${CMAKE_CURRENT_LIST_DIR}/userskins.sh NOUGHTS_LAUNCH_USERSKINS)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/userskins.sh)
configure_file(${CMAKE_CURRENT_LIST_DIR}/launcher.in ${desktop_dir}/noughts @ONLY
  FILE_PERMISSIONS ${launcher_permissions})

# Only the package needs the icon, so a player's build goes without
# ImageMagick: then the icon is left out of the default build, and asking for
# it says what to install.
find_program(NOUGHTS_CONVERT convert)
if(NOUGHTS_CONVERT)
  add_custom_command(OUTPUT ${desktop_dir}/noughts.png
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/mkicon.sh ${PROJECT_SOURCE_DIR}/skins/default ${desktop_dir}/noughts.png
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/mkicon.sh ${PROJECT_SOURCE_DIR}/skins/default/config.txt
      ${PROJECT_SOURCE_DIR}/skins/default/background.png ${PROJECT_SOURCE_DIR}/skins/default/pieces.png
    COMMENT "Making the desktop icon from the default skin")
  add_custom_target(noughts_icon ALL DEPENDS ${desktop_dir}/noughts.png)
else()
  add_custom_target(noughts_icon
    COMMAND ${CMAKE_COMMAND} -E echo "The desktop icon needs ImageMagick's convert: apt-get install imagemagick, then configure again"
    COMMAND false)
endif()

set(data share/games/noughts)
# Folders made by the install are 0755 whatever the builder's umask, so that
# the package's modes are the same from every build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS noughts DESTINATION lib/games/noughts COMPONENT deb EXCLUDE_FROM_ALL)
if(TARGET noughts-skin)
  install(TARGETS noughts-skin DESTINATION games COMPONENT deb EXCLUDE_FROM_ALL)
  # The packaged tool finds the shipped skins from /usr/games, as the
  # launcher finds them.
  target_compile_definitions(noughts-skin PRIVATE NOUGHTS_TOOL_DATA="${NOUGHTS_LAUNCH_DATA}")
endif()
install(PROGRAMS ${desktop_dir}/noughts DESTINATION games COMPONENT deb EXCLUDE_FROM_ALL)
# Debian ships programs stripped as dh_strip strips them: no debug
# information, no symbols a program does not need, no compiler notes.
install(CODE "
  foreach(program games/noughts-skin lib/games/noughts/noughts)
    set(file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${program}\")
    if(EXISTS \"\${file}\")
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        --strip-unneeded \"\${file}\" COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endforeach()" COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/fonts/quib.ttf DESTINATION ${data} COMPONENT deb EXCLUDE_FROM_ALL)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/skins DESTINATION ${data} COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/noughts.desktop DESTINATION share/applications COMPONENT deb EXCLUDE_FROM_ALL)
# What software centres list the game with (AppStream), keyed to the
# desktop entry.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/org.noughts_and_crosses.noughts.metainfo.xml
  DESTINATION share/metainfo COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${desktop_dir}/noughts.png DESTINATION share/icons/hicolor/128x128/apps COMPONENT deb EXCLUDE_FROM_ALL)

# What Debian asks of every package: the licences in machine-readable form,
# a changelog and manual pages, compressed as dh_compress would (gzip -9n:
# no name or time stamp, so that the package builds the same twice).
add_custom_command(OUTPUT ${desktop_dir}/changelog.gz
  COMMAND gzip -9n -c ${CMAKE_CURRENT_LIST_DIR}/changelog > ${desktop_dir}/changelog.gz
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog)
set(manpages)
foreach(page noughts.6 noughts-skin.6)
  add_custom_command(OUTPUT ${desktop_dir}/${page}.gz
    COMMAND gzip -9n -c ${CMAKE_CURRENT_LIST_DIR}/man/${page} > ${desktop_dir}/${page}.gz
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/man/${page})
  list(APPEND manpages ${desktop_dir}/${page})
endforeach()
list(TRANSFORM manpages APPEND .gz)
# The skin guide, compressed as Debian compresses documentation over 4 kB.
add_custom_command(OUTPUT ${desktop_dir}/skins.md.gz
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/docs/skins.md > ${desktop_dir}/skins.md.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/skins.md)
add_custom_target(noughts_docs ALL DEPENDS ${desktop_dir}/changelog.gz ${desktop_dir}/skins.md.gz ${manpages})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${desktop_dir}/changelog.gz ${desktop_dir}/skins.md.gz
  ${CMAKE_CURRENT_LIST_DIR}/README.Debian
  DESTINATION share/doc/noughts COMPONENT deb EXCLUDE_FROM_ALL)
# The program that drew the shipped skins, with a description of each: the
# example the guide points skin authors to.
install(FILES ${PROJECT_SOURCE_DIR}/tools/mkskin.py ${PROJECT_SOURCE_DIR}/tools/skinart.py
  ${PROJECT_SOURCE_DIR}/tools/skinconfig.py ${PROJECT_SOURCE_DIR}/tools/skinformat.py
  DESTINATION share/doc/noughts/examples COMPONENT deb EXCLUDE_FROM_ALL)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/tools/skindesc/ DESTINATION share/doc/noughts/examples/skindesc
  COMPONENT deb EXCLUDE_FROM_ALL FILES_MATCHING PATTERN "*.py")
install(FILES ${manpages} DESTINATION share/man/man6 COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides DESTINATION share/lintian/overrides
  RENAME noughts COMPONENT deb EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME noughts)
set(CPACK_PACKAGE_VERSION ${NOUGHTS_VERSION})
set(CPACK_PACKAGE_VENDOR "Noughts and Crosses authors")
set(CPACK_PACKAGE_CONTACT "Noughts and Crosses authors <noughts@noughts-and-crosses.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "skinnable noughts-and-crosses game")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Noughts and crosses for two players, or against a random or a searching\n"
  "computer, in a sharp scaled window or fullscreen, with the keyboard or a\n"
  "game controller.  Everything on screen comes from a skin.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The folders CPack itself makes above the installed ones (usr/), as the
# install's.  CPack dates the package's files and members by
# SOURCE_DATE_EPOCH (tools/package.sh sets it from the commit).
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_GENERATOR DEB)
set(CPACK_COMPONENTS_ALL deb)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_PACKAGE_NAME noughts)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# sdl12-compat first: the launcher runs the game on it, for the scaled
# window and the game controllers.
# tools/package.sh replaces this list with dpkg-shlibdeps's, with the least
# versions, for the package's own architecture; libpng is the skin tool's.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libc6, libstdc++6, libgcc-s1, libsdl1.2-compat | libsdl1.2debian, libsdl-image1.2, libsdl-ttf2.0-0, libpng16-16")
# xdpyinfo, with which the launcher fits the window to the screen.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "x11-utils")
include(CPack)

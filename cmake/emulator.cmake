# Programs that start other programs (the whole-program test scripts, death
# tests that re-execute their own binary, the game handing over to its menu)
# cannot run a foreign binary directly on a machine without binfmt_misc.  In
# a cross build each such binary gets a launcher script beside it that runs
# it under the emulator, and the binary is told the launcher is its argv[0]
# (qemu's -0), so that re-executing "itself" goes through the launcher too.

# noughts_launcher(TARGET VAR): sets VAR to the path that runs TARGET, the
# binary itself in a native build or its launcher (TARGET.qemu) in a cross
# build; in a cross build the launcher also becomes TARGET's emulator for
# CTest and gtest_discover_tests.
function(noughts_launcher target var)
  if(NOT CMAKE_CROSSCOMPILING OR NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(${var} "$<TARGET_FILE:${target}>" PARENT_SCOPE)
    return()
  endif()
  set(launcher "$<TARGET_FILE:${target}>.qemu")
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "\" \"" emulator)
  # CTest calls an emulator with the binary as its first argument; a
  # re-execution calls the launcher as the binary itself, without it.
  file(GENERATE OUTPUT "${launcher}" CONTENT
"#!/bin/sh
[ \"\$1\" = \"$<TARGET_FILE:${target}>\" ] && shift
exec \"${emulator}\" -0 \"\$0\" \"$<TARGET_FILE:${target}>\" \"\$@\"
"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
  set(${var} "${launcher}" PARENT_SCOPE)
endfunction()

# Read by CMake after its platform files (see open2x.cmake): the handheld's
# menu runs programs named *.gpe.
set(CMAKE_EXECUTABLE_SUFFIX ".gpe")

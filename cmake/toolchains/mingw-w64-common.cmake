# Shared part of the MinGW-w64 toolchain files; the including file sets
# VQ_MINGW_TRIPLET and CMAKE_SYSTEM_PROCESSOR. The POSIX-threads flavour of the
# compilers is used because it is the one with std::thread and friends.

set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${VQ_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VQ_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VQ_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${VQ_MINGW_TRIPLET}-ar CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${VQ_MINGW_TRIPLET}-ranlib CACHE FILEPATH "Ranlib")

# Appended, so that a command line can add further roots (a dependency prefix).
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VQ_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)


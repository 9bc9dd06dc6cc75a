# Cross-compiles for 64-bit Windows with the MinGW-w64 toolchain.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GREENHOP_MINGW_TRIPLE x86_64-w64-mingw32)
# The POSIX thread model first: with it the standard library has std::thread and std::mutex
# (Debian's default, the win32 model, has neither in GCC 12).
find_program(CMAKE_C_COMPILER NAMES ${GREENHOP_MINGW_TRIPLE}-gcc-posix ${GREENHOP_MINGW_TRIPLE}-gcc
             REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${GREENHOP_MINGW_TRIPLE}-g++-posix ${GREENHOP_MINGW_TRIPLE}-g++
             REQUIRED)
find_program(CMAKE_RC_COMPILER ${GREENHOP_MINGW_TRIPLE}-windres)

# Programs run on the build machine; libraries and headers come from the target's own tree.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

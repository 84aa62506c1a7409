# Cross-build for 64-bit Windows with MinGW-w64 (posix thread model, so that
# std::thread and the C++20 synchronisation types work). Used both for the Qt
# build in the Windows cache and for KAVEN itself (scripts/windows).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KAVEN_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KAVEN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KAVEN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KAVEN_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${KAVEN_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${KAVEN_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and packages come from the target root(s) only: the MinGW runtime
# and whatever the caller adds to CMAKE_PREFIX_PATH (the Windows Qt build).
set(CMAKE_FIND_ROOT_PATH /usr/${KAVEN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

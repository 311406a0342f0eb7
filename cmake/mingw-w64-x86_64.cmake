# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (package
# g++-mingw-w64-x86-64). Libraries and headers come from the mingw-w64 tree
# and from the prefixes in CMAKE_PREFIX_PATH; programs run on the build host.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VIRELOOP_MINGW_TRIPLE x86_64-w64-mingw32)
# The POSIX thread model, for the std::mutex that GoogleTest uses; linked
# statically, it adds no DLL.
set(CMAKE_C_COMPILER ${VIRELOOP_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VIRELOOP_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VIRELOOP_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VIRELOOP_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages are also found in the prefixes named on the command line, which
# lie outside the mingw-w64 tree.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Cross build for 64-bit Windows with Debian's mingw-w64 compilers (the
# posix thread model, so std::thread and std::mutex work). Programs run
# under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QZV_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QZV_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QZV_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QZV_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QZV_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The header-only libraries (Eigen, nlohmann-json) come from the build
# machine; cmake/CrossHeaders.cmake gives them targets that do not put the
# build machine's /usr/include on the compiler's path.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# pkg-config must not hand out the build machine's libraries.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${QZV_MINGW_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Tests and tools run through Wine.
find_program(QZV_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(QZV_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QZV_WINE})
endif()

# The GCC runtime goes into each program: a copied qzvc.exe needs no
# libstdc++/libgcc/winpthread DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

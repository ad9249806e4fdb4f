# Windows x86-64 with Debian's MinGW-w64 (package mingw-w64), run under Wine
# (package wine64): LLP64, Windows' C runtime, DLL exports through a .def file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
# Programs carry MinGW's own runtime (libstdc++, libgcc, winpthread) inside,
# so that they run with no DLL beside them but Windows' own and ours.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(STR_SLICE_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(NOT STR_SLICE_WINE)
  message(FATAL_ERROR "wine not found: install Debian's wine64 to run Windows programs here")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine_run.sh ${STR_SLICE_WINE})

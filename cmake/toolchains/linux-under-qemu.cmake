# A Linux target built with Debian's cross compiler for `triple` and run under
# qemu-user's `qemu` (package qemu-user), with the target's libraries from
# /usr/<triple>. Included by the per-target toolchain files, which set both.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(STR_SLICE_QEMU ${qemu})
if(NOT STR_SLICE_QEMU)
  message(FATAL_ERROR "${qemu} not found: install Debian's qemu-user to run ${triple} programs here")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${STR_SLICE_QEMU} -L /usr/${triple})

# macOS x86-64, for a link check only: Debian's clang with a Darwin target and
# LLVM's Mach-O linker (ld64.lld, package lld), which takes Apple ld64's options
# and refuses GNU ones, against the stand-in SDK in tests/platforms/darwin-sdk.
# What it builds cannot run here.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_OSX_ARCHITECTURES x86_64)
set(CMAKE_OSX_DEPLOYMENT_TARGET 11.0)
set(CMAKE_OSX_SYSROOT ${CMAKE_CURRENT_LIST_DIR}/../../tests/platforms/darwin-sdk)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET x86_64-apple-macos11)
set(CMAKE_CXX_COMPILER_TARGET x86_64-apple-macos11)
find_program(STR_SLICE_LD64 NAMES ld64.lld ld64.lld-14 ld64.lld-15 ld64.lld-16)
if(NOT STR_SLICE_LD64)
  message(FATAL_ERROR "ld64.lld not found: install Debian's lld to link for macOS here")
endif()
# A recent linker version, so that clang passes -platform_version as ld64.lld needs.
set(ld_flags "--ld-path=${STR_SLICE_LD64} -mlinker-version=711")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${ld_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${ld_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${ld_flags}")
find_program(CMAKE_INSTALL_NAME_TOOL NAMES llvm-install-name-tool llvm-install-name-tool-14
  PATHS /usr/lib/llvm-14/bin)
# libc++'s headers are stand-ins too; the host's are for another C library.
set(CMAKE_CXX_FLAGS_INIT
  "-stdlib=libc++ -nostdinc++ -isystem ${CMAKE_OSX_SYSROOT}/usr/include/c++/v1")
set(CMAKE_FIND_ROOT_PATH ${CMAKE_OSX_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# 64-bit ARM Linux (package g++-aarch64-linux-gnu), run under qemu-aarch64:
# LP64, plain char unsigned, and NEON always there, so the NEON kernel runs.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(triple aarch64-linux-gnu)
set(qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-under-qemu.cmake)

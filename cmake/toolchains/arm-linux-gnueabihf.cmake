# 32-bit ARM hard-float Linux (package g++-arm-linux-gnueabihf), run under
# qemu-arm: ILP32, and plain char is unsigned.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(triple arm-linux-gnueabihf)
set(qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-under-qemu.cmake)

# 64-bit s390x Linux (package g++-s390x-linux-gnu), run under qemu-s390x:
# big-endian.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(triple s390x-linux-gnu)
set(qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-under-qemu.cmake)

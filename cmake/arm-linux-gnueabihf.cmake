# Cross-compiles for 32-bit ARM Linux with hardware floating point (Debian's
# armhf, as on a Raspberry Pi's 32-bit system) with Debian's
# g++-arm-linux-gnueabihf; programs run under qemu-arm. Needs
# -DVIRELOOP_SYSROOT=DIR, as scripts/arm gives it.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(VIRELOOP_CROSS_TRIPLE arm-linux-gnueabihf)
set(VIRELOOP_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

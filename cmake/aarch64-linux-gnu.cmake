# Cross-compiles for 64-bit ARM Linux (Debian's arm64) with Debian's
# g++-aarch64-linux-gnu; programs run under qemu-aarch64. Needs
# -DVIRELOOP_SYSROOT=DIR, as scripts/arm gives it.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VIRELOOP_CROSS_TRIPLE aarch64-linux-gnu)
set(VIRELOOP_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

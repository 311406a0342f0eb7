# Cross-compiles for 64-bit ARM Linux (Debian's arm64) with Debian's
# g++-aarch64-linux-gnu; programs run under qemu-aarch64. Needs
# -DVIRELOOP_SYSROOT=DIR, as scripts/arm gives it.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VIRELOOP_CROSS_TRIPLE aarch64-linux-gnu)
set(VIRELOOP_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
# How far the tests' waits and time limits stretch for emulation: under qemu
# the viewer starts and closes 2 to 3 times slower than on this machine and
# draws a frame 13 times slower (60 against 800 frames a second at 300 x 300);
# the longest test, the resize storm on a bare server, took 332 s on 2 cores
# (15 s natively), a sixth of the time limit this gives.
set(VIRELOOP_SLOWDOWN 8)

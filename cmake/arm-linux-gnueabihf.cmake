# Cross-compiles for 32-bit ARM Linux with hardware floating point (Debian's
# armhf, as on a Raspberry Pi's 32-bit system) with Debian's
# g++-arm-linux-gnueabihf; programs run under qemu-arm. Needs
# -DVIRELOOP_SYSROOT=DIR, as scripts/arm gives it.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(VIRELOOP_CROSS_TRIPLE arm-linux-gnueabihf)
set(VIRELOOP_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
# How far the tests' waits and time limits stretch for emulation: under qemu
# the viewer starts and closes 2 to 3 times slower than on this machine, and
# draws a frame 80 times slower (10 against 800 frames a second at 300 x 300).
set(VIRELOOP_SLOWDOWN 10)
# llvmpipe's vertex stage, compiled by LLVM, lights 32-bit ARM's frames far
# too dark under qemu (11 to 18 % of the pixels wrong); Mesa's interpreted one
# lights them as on this machine, but for its rounding: in 49 moments, up to 3
# pixels a frame off by 1.
set(VIRELOOP_EMULATED_GL_ENVIRONMENT DRAW_USE_LLVM=0)
set(VIRELOOP_EMULATED_FRAME_TOLERANCE 4)

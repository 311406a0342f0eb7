# Cross-compiles for 32-bit ARM Linux with hardware floating point (Debian's
# armhf, as on a Raspberry Pi's 32-bit system) with Debian's
# g++-arm-linux-gnueabihf; programs run under qemu-arm. Needs
# -DVIRELOOP_SYSROOT=DIR, as scripts/arm gives it.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(VIRELOOP_CROSS_TRIPLE arm-linux-gnueabihf)
set(VIRELOOP_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
# How far the tests' waits and time limits stretch for emulation; what it
# rests on is in docs/arm.md ("Speed under qemu").
set(VIRELOOP_SLOWDOWN 10)
# llvmpipe's vertex stage, compiled by LLVM, lights 32-bit ARM's frames far
# too dark under qemu; Mesa's interpreted one lights them as on this machine,
# but for its rounding. docs/arm.md ("Frames") gives the figures.
set(VIRELOOP_EMULATED_GL_ENVIRONMENT DRAW_USE_LLVM=0)
set(VIRELOOP_EMULATED_FRAME_TOLERANCE 4)

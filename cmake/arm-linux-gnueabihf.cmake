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
# Under Debian 12's qemu 7.2, with its Mesa 22.3, llvmpipe's vertex stage,
# compiled by LLVM, lights 32-bit ARM's frames far too dark; Mesa's
# interpreted one lights them as on this machine, but for its rounding. Under
# Debian 13's qemu 10.0, with Mesa 25.0, the compiled stage lights them
# right. Which of the two mended it cannot be told here, so an emulator
# older than 10 is taken to have the fault. docs/arm.md ("Frames") gives the
# figures.
execute_process(COMMAND ${VIRELOOP_QEMU_PROGRAM} --version OUTPUT_VARIABLE qemu_version_text)
string(REGEX MATCH "version ([0-9]+)\\." qemu_version_match "${qemu_version_text}")
if(CMAKE_MATCH_1 AND CMAKE_MATCH_1 LESS 10)
  set(VIRELOOP_EMULATED_GL_ENVIRONMENT DRAW_USE_LLVM=0)
endif()
set(VIRELOOP_EMULATED_FRAME_TOLERANCE 4)

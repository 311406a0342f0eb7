# The part of the ARM toolchain files that they share: Debian's cross
# compiler for VIRELOOP_CROSS_TRIPLE, the libraries and headers of the sysroot
# that scripts/arm makes (VIRELOOP_SYSROOT, given on the command line), and
# VIRELOOP_QEMU, which runs the programs built on this machine: qemu-user,
# with the sysroot as the root for the programs' own libraries and Mesa's
# drivers. No binfmt registration is needed.

set(CMAKE_SYSTEM_NAME Linux)
if(NOT VIRELOOP_SYSROOT)
  message(FATAL_ERROR "VIRELOOP_SYSROOT must name a sysroot for ${VIRELOOP_CROSS_TRIPLE}")
endif()
# The compiler checks configure projects of their own, with this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VIRELOOP_SYSROOT)

set(CMAKE_SYSROOT ${VIRELOOP_SYSROOT})
set(CMAKE_C_COMPILER ${VIRELOOP_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VIRELOOP_CROSS_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${VIRELOOP_CROSS_TRIPLE})

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR}
    ${VIRELOOP_SYSROOT}/usr/lib/${VIRELOOP_CROSS_TRIPLE}/pkgconfig:${VIRELOOP_SYSROOT}/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${VIRELOOP_SYSROOT})

find_program(VIRELOOP_QEMU_PROGRAM ${VIRELOOP_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VIRELOOP_QEMU_PROGRAM} -L ${VIRELOOP_SYSROOT})

# Debian's name for the architecture, which the package and the tests carry.
execute_process(COMMAND dpkg-architecture -t ${VIRELOOP_CROSS_TRIPLE} -qDEB_HOST_ARCH
                OUTPUT_VARIABLE VIRELOOP_DEBIAN_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)

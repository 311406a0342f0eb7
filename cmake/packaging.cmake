# A Debian package of the installed files: `cpack -G DEB` in a build tree; for
# Windows, a ZIP and an installer: `cpack` in a cross build's tree.

set(CPACK_PACKAGE_NAME vireloop)
set(CPACK_PACKAGE_VENDOR "The Vireloop developers")
set(CPACK_PACKAGE_CONTACT "The Vireloop developers <developers@vireloop.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lit, twisted band with a marker riding round it")
set(CPACK_PACKAGE_DESCRIPTION
    "A small OpenGL demo that shows one animated scene in a window of its own:
a thick band whose cross-section turns half a revolution in one circuit, so
that it closes on itself with its broad faces exchanged, lit and smooth-shaded.
A blue sphere with a red belt rides round the band, following its twist and
spinning, while the whole scene tilts to and fro. It takes no input and runs
until its window is closed.")
set(CPACK_STRIP_FILES ON)

if(VIRELOOP_PLATFORM STREQUAL win32)
  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_PACKAGE_FILE_NAME vireloop-${PROJECT_VERSION}-win64)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY Vireloop)
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Vireloop)
  # The Start menu's shortcut: the executable, by the name users know.
  set(CPACK_PACKAGE_EXECUTABLES vireloop Vireloop)
  set(CPACK_RESOURCE_FILE_LICENSE ${VIRELOOP_LICENSE_TEXT})
  # A 64-bit installer for a 64-bit program, in 64-bit Program Files; like
  # the program, drawn at the screen's own pixels and written for Windows 7
  # to 11 (its manifest says so).
  string(JOIN "\n" CPACK_NSIS_DEFINES "Target amd64-unicode" "ManifestDPIAware true"
         "ManifestSupportedOS Win7 Win8 Win8.1 Win10")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  set(CPACK_NSIS_PACKAGE_NAME Vireloop)
  set(CPACK_NSIS_DISPLAY_NAME Vireloop)
  set(CPACK_NSIS_MUI_ICON ${VIRELOOP_ICON})
  set(CPACK_NSIS_MUI_UNIICON ${VIRELOOP_ICON})
  # Apps & features shows this icon beside the name.
  set(CPACK_NSIS_INSTALLED_ICON_NAME vireloop.exe)
elseif(VIRELOOP_PLATFORM STREQUAL x11)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  if(CMAKE_CROSSCOMPILING)
    # The package of another architecture's build: its dependencies are read
    # from the sysroot's libraries and the dpkg database that scripts/arm
    # writes there, with dpkg's tools set for that architecture while CPack
    # runs.
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VIRELOOP_DEBIAN_ARCH})
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
        ${CMAKE_SYSROOT}/lib/${CMAKE_LIBRARY_ARCHITECTURE}
        ${CMAKE_SYSROOT}/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
    set(VIRELOOP_PACKAGE_ENVIRONMENT ${CMAKE_BINARY_DIR}/package-environment.cmake)
    file(WRITE ${VIRELOOP_PACKAGE_ENVIRONMENT}
         "set(ENV{DPKG_ADMINDIR} \"${CMAKE_SYSROOT}/var/lib/dpkg\")\n"
         "set(ENV{DEB_HOST_ARCH} ${VIRELOOP_DEBIAN_ARCH})\n")
    set(CPACK_PROJECT_CONFIG_FILE ${VIRELOOP_PACKAGE_ENVIRONMENT})
  endif()
endif()
include(CPack)

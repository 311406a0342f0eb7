# A Debian package of the installed files: `cpack -G DEB` in a build tree.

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
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

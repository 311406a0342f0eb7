# The tests that draw in real windows on an X server, or drive the real
# executable among X clients, and the checks of the files that a Linux
# desktop installs; included by CMakeLists.txt, in its scope.

# vireloop_test_tool(VARIABLE PACKAGE PROGRAM...): sets VARIABLE to the
# first PROGRAM found, which a test runs, or stops the configuration, naming
# the Debian package that has it: a missing tool never quietly leaves its
# test out.
function(vireloop_test_tool variable package)
  # A tree configured before may have cached another program (another
  # version of it) under the same name.
  list(TRANSFORM ARGN REPLACE "(.+)" "/\\1$" OUTPUT_VARIABLE endings)
  list(JOIN endings "|" endings)
  if(${variable} AND NOT ${variable} MATCHES "${endings}")
    unset(${variable} CACHE)
  endif()
  find_program(${variable} NAMES ${ARGN})
  if(NOT ${variable})
    list(JOIN ARGN " or " programs)
    message(FATAL_ERROR "The tests need ${programs}, from the Debian package ${package}; "
                        "scripts/test installs it. Install it, or configure with "
                        "-DVIRELOOP_BUILD_TESTS=OFF.")
  endif()
endfunction()

# A real GLUT window and context for the tests that need GL.
add_library(gl_test_window STATIC gl_window.cpp)
target_include_directories(gl_test_window PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(gl_test_window
  PUBLIC viewer OpenGL::GL GLUT::GLUT GTest::gtest
  PRIVATE vireloop_options)
vireloop_test(band_test UNIT gl_test_window)
vireloop_test(window_test UNIT gl_test_window)
vireloop_test(frame_test UNIT gl_test_window)
vireloop_test(ask_back_test viewer GLUT::GLUT)
target_sources(ask_back_test PRIVATE other_client.cpp)
target_link_libraries(ask_back_test PRIVATE OpenGL::GLX X11::X11)
# Its memory reading is its own only when no other test loads the machine.
vireloop_test(soak_test SERIAL gl_test_window)
target_sources(frame_test PRIVATE allocation_count.cpp)

# viewer_process_library(NAME COMMAND...): drives the real executable as a
# child process, started by COMMAND: the program, after whatever runs it (an
# emulator, Wine), which takes the viewer's arguments.
function(viewer_process_library name)
  add_library(${name} STATIC ${PROJECT_SOURCE_DIR}/tests/viewer_process.cpp)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PUBLIC GTest::gtest X11::X11 OpenGL::GLX
                        PRIVATE vireloop_options)
  # The words as string literals, to start a std::vector<std::string> with.
  set(words ${ARGN})
  list(TRANSFORM words PREPEND "\"")
  list(TRANSFORM words APPEND "\"")
  list(JOIN words "," literals)
  target_compile_definitions(${name} PRIVATE VIRELOOP_VIEWER_COMMAND=${literals}
                             PUBLIC VIRELOOP_SLOWDOWN=${vireloop_slowdown})
endfunction()
# In a build for another architecture the tests' own processes run under the
# emulator, and so must the viewer they start.
viewer_process_library(viewer_process ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:vireloop>)
add_dependencies(viewer_process vireloop)

# A test that outlasts its deadline, and one killed outright, on purpose: the
# report, the kill of what it started and the lines it printed are checked.
add_executable(deadline_fixture deadline_fixture.cpp)
target_link_libraries(deadline_fixture PRIVATE viewer_process GTest::gtest_main vireloop_options)
math(EXPR fixture_timeout "3 * ${vireloop_slowdown}")
vireloop_test_deadline(deadline_fixture ${fixture_timeout})
add_test(NAME DeadlineReportsTheWaitAndKillsWhatTheTestStarted
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/deadline_check ${CMAKE_CROSSCOMPILING_EMULATOR}
                 $<TARGET_FILE:deadline_fixture>)
set_tests_properties(DeadlineReportsTheWaitAndKillsWhatTheTestStarted PROPERTIES
                     TIMEOUT ${vireloop_test_timeout})

vireloop_test(e2e_test viewer_process OpenGL::GLX)
# Valgrind runs only this machine's programs.
if(NOT VIRELOOP_SANITIZE AND NOT vireloop_emulated)
  vireloop_test_tool(VIRELOOP_VALGRIND valgrind valgrind)
  target_compile_definitions(e2e_test PRIVATE VIRELOOP_VALGRIND="${VIRELOOP_VALGRIND}")
endif()
vireloop_test(fault_test viewer_process)
# Each holds gigabytes between the viewer and the X server.
vireloop_test(huge_window_test LOCK huge_window viewer_process)
vireloop_test(window_state_test viewer_process)

include(${PROJECT_SOURCE_DIR}/cmake/frame_moments.cmake)

# This build's frames, drawn under the emulator, against this machine's own
# build's (VIRELOOP_REFERENCE_SNAPSHOT), at several moments and in two shapes
# of window: to the byte, or with up to VIRELOOP_EMULATED_FRAME_TOLERANCE
# pixels a frame off by 1. VIRELOOP_EMULATED_GL_ENVIRONMENT names what the
# emulated renderer needs to draw right; that it still draws wrong without
# is a test of its own, so that a mended renderer is noticed.
set(VIRELOOP_REFERENCE_SNAPSHOT "" CACHE FILEPATH
    "This machine's vireloop-snapshot, whose frames an emulated build's are held against")
if(vireloop_emulated AND VIRELOOP_REFERENCE_SNAPSHOT AND VIRELOOP_BUILD_TOOLS)
  set(snapshot_check ${CMAKE_CURRENT_SOURCE_DIR}/snapshot_check)
  set(within "")
  if(VIRELOOP_EMULATED_FRAME_TOLERANCE)
    set(within --within ${VIRELOOP_EMULATED_FRAME_TOLERANCE})
  endif()
  set(emulated_snapshot ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:vireloop-snapshot>)
  set(fixed_snapshot -- env ${VIRELOOP_EMULATED_GL_ENVIRONMENT} ${emulated_snapshot})
  add_test(NAME FramesEqualNative.Square
           COMMAND ${snapshot_check} ${within} ${vireloop_square_frames}
                   ${VIRELOOP_REFERENCE_SNAPSHOT} ${fixed_snapshot})
  add_test(NAME FramesEqualNative.Wide
           COMMAND ${snapshot_check} ${within} ${vireloop_wide_frames}
                   ${VIRELOOP_REFERENCE_SNAPSHOT} ${fixed_snapshot})
  set(frame_tests FramesEqualNative.Square FramesEqualNative.Wide)
  if(VIRELOOP_EMULATED_GL_ENVIRONMENT)
    add_test(NAME FramesDifferWithoutTheRendererSetting
             COMMAND ${snapshot_check} --differ 5 ${vireloop_square_frames}
                     ${VIRELOOP_REFERENCE_SNAPSHOT} -- ${emulated_snapshot})
    list(APPEND frame_tests FramesDifferWithoutTheRendererSetting)
  endif()
  set_tests_properties(${frame_tests} PROPERTIES TIMEOUT ${vireloop_test_timeout})
endif()

# What the hardened build must have, found in the executable itself and, for
# stack-clash protection and fortification, in a probe built with the same
# options: the viewer has no frame large enough to be probed.
if(VIRELOOP_HARDEN AND NOT VIRELOOP_SANITIZE)
  add_executable(hardening_probe hardening_probe.cpp)
  target_link_libraries(hardening_probe PRIVATE vireloop_options)
  add_test(NAME HardeningCheck
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/hardening_check ${CMAKE_READELF} ${CMAKE_OBJDUMP}
                   ${CMAKE_SYSTEM_PROCESSOR} $<TARGET_FILE:vireloop>
                   $<TARGET_FILE:hardening_probe>)
endif()

# Control-flow protection reached the program's code where the processor has
# it: the display callback, which GLUT calls through a pointer, begins with
# the landing pad.
set(landing_pad "")
if(VIRELOOP_TAKES_fcf_protection)
  set(landing_pad endbr64)
elseif(VIRELOOP_TAKES_mbranch_protection_standard)
  set(landing_pad paciasp)
endif()
if(landing_pad AND VIRELOOP_HARDEN AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  add_test(NAME ControlFlowProtection
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/control_flow_check ${CMAKE_OBJDUMP}
                   $<TARGET_FILE:vireloop> _Z7Displayv ${landing_pad})
endif()

# The desktop entry, the metainfo (as built, with their translations) and the
# Debian package, checked with the tools that distributions and software
# centres use.
set(vireloop_data ${CMAKE_BINARY_DIR}/data)
vireloop_test_tool(VIRELOOP_DESKTOP_FILE_VALIDATE desktop-file-utils desktop-file-validate)
add_test(NAME DesktopEntryIsValid
         COMMAND ${VIRELOOP_DESKTOP_FILE_VALIDATE} ${vireloop_data}/${VIRELOOP_APP_ID}.desktop)
vireloop_test_tool(VIRELOOP_APPSTREAMCLI appstream appstreamcli)
add_test(NAME MetainfoIsValid
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/metainfo_check validate
                 ${vireloop_data}/${VIRELOOP_APP_ID}.metainfo.xml)
add_test(NAME TranslationsAreCompleteAndCurrent
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/translation_check ${PROJECT_SOURCE_DIR}
                 ${vireloop_data} ${VIRELOOP_APP_ID})
# The manual page, as installed and as man shows it, names everything that
# its source, docs/usage.md, names.
vireloop_test_tool(VIRELOOP_MAN man-db man)
add_test(NAME ManualPageShowsEveryNameIntact
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/manual_check ${CMAKE_BINARY_DIR}
                 ${PROJECT_SOURCE_DIR}/docs/usage.md)
# The package is built from the build tree as it is; a sanitized build's is
# not one a user would install.
if(NOT VIRELOOP_SANITIZE)
  vireloop_test_tool(VIRELOOP_LINTIAN lintian lintian)
  add_test(NAME DebianPackageIsCleanAndListable
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package_check ${CMAKE_BINARY_DIR}
                   ${VIRELOOP_APP_ID} ${PROJECT_SOURCE_DIR}/po/LINGUAS)
endif()

# Every C++ and JavaScript file of the tree follows the project's
# .clang-format, as clang-format 19 reads it: other versions lay the same
# file out otherwise. Debian testing has dropped 19, and its oldest, 21,
# lays the sources out alike (scripts/packages.sh installs the one of each
# release).
vireloop_test_tool(VIRELOOP_CLANG_FORMAT "clang-format-19 (clang-format-21 on Debian testing)"
                   clang-format-19 clang-format-21)
add_test(NAME SourcesFollowClangFormat
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/format_check ${VIRELOOP_CLANG_FORMAT}
                 ${PROJECT_SOURCE_DIR})

# The systems the scripts install packages on, try, or refuse.
add_test(NAME ScriptsTellSystemsApart
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/release_check ${PROJECT_SOURCE_DIR}/scripts/packages.sh)

# Every file, folder and heading that README.md and docs/ name exists, so
# that a rename leaves no page behind; and the check itself catches a stale
# page.
add_test(NAME DocsNameOnlyWhatExists
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/docs_check ${PROJECT_SOURCE_DIR})
add_test(NAME DocsCheckReportsStalePages
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/docs_check_catches
                 ${CMAKE_CURRENT_SOURCE_DIR}/docs_check)

# The Windows build, when one is named, under Wine.
if(VIRELOOP_WINDOWS_BUILD)
  add_subdirectory(windows)
endif()

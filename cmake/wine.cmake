# Wine, which runs the Windows build's programs on this machine. VIRELOOP_WINE
# is the command to put before a program: Wine in a prefix of the build's own
# (never ~/.wine), with Wine's own messages off, without the parts that would
# offer to fetch .NET and a browser engine, and without the menu builder,
# which would add entries to this machine's desktop menus.

set(VIRELOOP_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine CACHE PATH "Wine prefix for the Windows programs")
find_program(VIRELOOP_WINE64 wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
find_program(VIRELOOP_WINESERVER wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
set(VIRELOOP_WINE_ENVIRONMENT WINEPREFIX=${VIRELOOP_WINE_PREFIX} WINEARCH=win64 WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d)
set(VIRELOOP_WINE env ${VIRELOOP_WINE_ENVIRONMENT} ${VIRELOOP_WINE64})

# wine_environment(VARIABLE PREFIX): Wine's environment, as above, in PREFIX.
function(wine_environment variable prefix)
  set(environment ${VIRELOOP_WINE_ENVIRONMENT})
  list(TRANSFORM environment REPLACE "^WINEPREFIX=.*" "WINEPREFIX=${prefix}")
  set(${variable} ${environment} PARENT_SCOPE)
endfunction()

# wine_prefix_target(TARGET PREFIX DPI FIRST COMMAND... [DEPENDS FILE...]):
# TARGET makes PREFIX, unless a whole one stands there: with COMMAND first
# (@PREFIX@ in it is the prefix's path), then its screen set to DPI, in Wine's
# environment for it, and waits until Wine has finished with it. The prefix
# is made aside and moved into place once whole, with a stamp that says so,
# so that neither a make cut short nor a prefix made otherwise is taken for
# it.
set(VIRELOOP_WINE_DPI_KEY "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /f /d)
function(wine_prefix_target target prefix dpi)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "FIRST;DEPENDS")
  set(aside ${prefix}.part)
  wine_environment(environment ${aside})
  list(TRANSFORM arg_FIRST REPLACE "@PREFIX@" "${aside}" OUTPUT_VARIABLE first)
  set(stamp_name vireloop-prefix)
  set(stamp ${prefix}/${stamp_name})
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${aside}
    COMMAND env ${environment} ${first}
    COMMAND env ${environment} ${VIRELOOP_WINE64} reg add ${VIRELOOP_WINE_DPI_KEY} ${dpi}
    COMMAND env ${environment} ${VIRELOOP_WINESERVER} --wait
    COMMAND ${CMAKE_COMMAND} -E touch ${aside}/${stamp_name}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${prefix}
    COMMAND ${CMAKE_COMMAND} -E rename ${aside} ${prefix}
    DEPENDS ${arg_DEPENDS}
    VERBATIM)
  add_custom_target(${target} DEPENDS ${stamp})
  set(${target}_stamp ${stamp} PARENT_SCOPE)
endfunction()

# The prefix, its screen at Windows' unscaled 96 DPI whatever Wine's default.
wine_prefix_target(wine-prefix ${VIRELOOP_WINE_PREFIX} 96 FIRST ${VIRELOOP_WINE64} wineboot --init)

# A second prefix, the same but for its screen, at 192 DPI (200 %) as
# Windows' display settings set it, for the tests of a scaled screen: Wine's
# programs take the scale from the prefix's desktop as it starts, so each
# prefix keeps one. It starts as a copy of the first.
set(VIRELOOP_WINE_SCALED_DPI 192)
set(VIRELOOP_WINE_SCALED_PREFIX ${VIRELOOP_WINE_PREFIX}-${VIRELOOP_WINE_SCALED_DPI}dpi)
wine_environment(scaled_environment ${VIRELOOP_WINE_SCALED_PREFIX})
set(VIRELOOP_SCALED_WINE env ${scaled_environment} ${VIRELOOP_WINE64})
wine_prefix_target(wine-scaled-prefix ${VIRELOOP_WINE_SCALED_PREFIX} ${VIRELOOP_WINE_SCALED_DPI}
                   FIRST cp -a ${VIRELOOP_WINE_PREFIX} @PREFIX@ DEPENDS ${wine-prefix_stamp})
add_dependencies(wine-scaled-prefix wine-prefix)

# under_wine_script(NAME COMMAND...): NAME in the build tree starts a Windows
# program with COMMAND: `NAME PROGRAM ARGUMENT...`; under-wine in the first
# prefix, under-wine-192dpi in the scaled one.
set(under_wine_template ${CMAKE_CURRENT_LIST_DIR}/under-wine.in)
function(under_wine_script name)
  list(JOIN ARGN " " wine_command)
  configure_file(${under_wine_template} ${CMAKE_BINARY_DIR}/${name} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
endfunction()
under_wine_script(under-wine ${VIRELOOP_WINE})
under_wine_script(under-wine-${VIRELOOP_WINE_SCALED_DPI}dpi ${VIRELOOP_SCALED_WINE})
set(VIRELOOP_UNDER_WINE ${CMAKE_BINARY_DIR}/under-wine)
set(VIRELOOP_UNDER_SCALED_WINE ${CMAKE_BINARY_DIR}/under-wine-${VIRELOOP_WINE_SCALED_DPI}dpi)

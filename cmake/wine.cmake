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

# Makes the prefix, which takes some 10 s the first time, and waits until Wine
# has finished with it.
add_custom_target(wine-prefix
  COMMAND ${VIRELOOP_WINE} wineboot --init
  COMMAND env ${VIRELOOP_WINE_ENVIRONMENT} ${VIRELOOP_WINESERVER} --wait
  VERBATIM)

# Starts a Windows program under Wine: `under-wine PROGRAM ARGUMENT...`.
list(JOIN VIRELOOP_WINE " " wine_command)
configure_file(${CMAKE_CURRENT_LIST_DIR}/under-wine.in ${CMAKE_BINARY_DIR}/under-wine @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(VIRELOOP_UNDER_WINE ${CMAKE_BINARY_DIR}/under-wine)

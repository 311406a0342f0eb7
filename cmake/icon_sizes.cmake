# VIRELOOP_ICON_SIZES: the sizes of the application's icon, in pixels, from
# the smallest to the largest, as data/icons/sizes lists them for the build
# and for scripts/pictures, which draws them.
file(READ ${PROJECT_SOURCE_DIR}/data/icons/sizes vireloop_icon_sizes)
string(STRIP "${vireloop_icon_sizes}" vireloop_icon_sizes)
separate_arguments(VIRELOOP_ICON_SIZES UNIX_COMMAND "${vireloop_icon_sizes}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/data/icons/sizes)

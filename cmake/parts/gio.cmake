# GIO (no GTK) for opening a path with the desktop's default handler.
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
target_link_libraries(reelwright_core PUBLIC PkgConfig::GIO)

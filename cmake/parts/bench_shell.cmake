# The reference program of bench/shell_startup.py.
if(RW_BENCH)
  add_executable(bench_minimal_webview ${CMAKE_SOURCE_DIR}/bench/minimal_webview/main.c)
  set_target_properties(bench_minimal_webview PROPERTIES C_STANDARD 11)
  target_link_libraries(bench_minimal_webview PRIVATE PkgConfig::GTK PkgConfig::WEBKIT)
endif()

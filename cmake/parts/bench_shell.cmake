# The reference program of bench/shell_startup.py, painted by the shell's rule.
if(RW_BENCH)
  add_executable(bench_minimal_webview ${CMAKE_SOURCE_DIR}/bench/minimal_webview/main.cpp
    ${CMAKE_SOURCE_DIR}/src/shell/rendering_policy.cpp)
  target_include_directories(bench_minimal_webview PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(bench_minimal_webview PRIVATE PkgConfig::GTK PkgConfig::WEBKIT)
endif()

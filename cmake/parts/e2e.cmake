# End-to-end tests: the real executable in a private Xvfb with openbox, driven through
# WebKitWebDriver. They need a build that accepts --automation.
if(RW_TESTS AND RW_AUTOMATION)
  find_package(Python3 3.10 REQUIRED COMPONENTS Interpreter)
  pkg_check_modules(XTST REQUIRED IMPORTED_TARGET xtst xfixes x11)
  add_executable(e2e_x_helper ${CMAKE_SOURCE_DIR}/tests/e2e/x_helper.c)
  set_target_properties(e2e_x_helper PROPERTIES C_STANDARD 11)
  target_link_libraries(e2e_x_helper PRIVATE PkgConfig::GTK PkgConfig::XTST)
  add_library(e2e_setenv_probe MODULE ${CMAKE_SOURCE_DIR}/tests/e2e/setenv_probe.c)
  set_target_properties(e2e_setenv_probe PROPERTIES C_STANDARD 11)
  target_link_libraries(e2e_setenv_probe PRIVATE ${CMAKE_DL_LIBS})
  add_library(e2e_paint_probe MODULE ${CMAKE_SOURCE_DIR}/tests/e2e/paint_probe.c)
  set_target_properties(e2e_paint_probe PROPERTIES C_STANDARD 11)
  target_link_libraries(e2e_paint_probe PRIVATE PkgConfig::GTK)

  file(GLOB rw_e2e_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/test_*.py)
  foreach(test_file IN LISTS rw_e2e_tests)
    get_filename_component(name ${test_file} NAME_WE)
    string(REGEX REPLACE "^test_" "" name ${name})
    add_test(NAME e2e.${name} COMMAND ${Python3_EXECUTABLE} ${test_file} -v)
    # A suite's waits have their own bounds; on two cores shared with other work a suite takes
    # several minutes.
    set_tests_properties(e2e.${name} PROPERTIES TIMEOUT 1800
      ENVIRONMENT "RW_BUILD_DIR=${CMAKE_BINARY_DIR};RW_X_HELPER=$<TARGET_FILE:e2e_x_helper>;RW_SETENV_PROBE_LIB=$<TARGET_FILE:e2e_setenv_probe>;RW_PAINT_PROBE_LIB=$<TARGET_FILE:e2e_paint_probe>;PYTHONDONTWRITEBYTECODE=1")
  endforeach()
endif()

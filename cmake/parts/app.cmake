# The executable and the desktop shell it is built around.
set(RW_VENDOR_BASE_URL "http://127.0.0.1:47801" CACHE STRING
  "Base URL of the vendor's service (update manifest, library index)")
set(RW_UPDATER_PUBLIC_KEY "" CACHE STRING
  "Base64 of the minisign public-key file that update packages are verified against; empty: a key pair made once in the build folder")
set(RW_ANALYTICS_ID "" CACHE STRING "Web-analytics measurement id of the page; empty: no analytics tag")

pkg_check_modules(GTK REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1)

# Without a given key the build makes its own pair, whose secret half stays in the build folder
# for local update packages (the stand-in vendor service and the tests sign with it).
set(RW_UPDATER_KEY_DIR ${CMAKE_BINARY_DIR}/updater-key)
set(rw_updater_key "${RW_UPDATER_PUBLIC_KEY}")
if(rw_updater_key STREQUAL "")
  if(NOT EXISTS ${RW_UPDATER_KEY_DIR}/minisign.pub)
    find_program(RW_MINISIGN minisign REQUIRED)
    file(MAKE_DIRECTORY ${RW_UPDATER_KEY_DIR})
    execute_process(
      COMMAND ${RW_MINISIGN} -G -W -p ${RW_UPDATER_KEY_DIR}/minisign.pub
        -s ${RW_UPDATER_KEY_DIR}/minisign.key
      OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  endif()
  execute_process(COMMAND base64 -w0 ${RW_UPDATER_KEY_DIR}/minisign.pub
    OUTPUT_VARIABLE rw_updater_key COMMAND_ERROR_IS_FATAL ANY)
endif()

file(GLOB_RECURSE RW_SHELL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/shell/*.cpp)
add_library(reelwright_shell STATIC ${RW_SHELL_SOURCES})
target_link_libraries(reelwright_shell PUBLIC reelwright_core PkgConfig::GTK PkgConfig::WEBKIT)
target_compile_definitions(reelwright_shell PUBLIC
  RW_APP_VERSION="${PROJECT_VERSION}"
  RW_VENDOR_BASE_URL="${RW_VENDOR_BASE_URL}"
  RW_UPDATER_PUBLIC_KEY="${rw_updater_key}")

add_executable(reelwright ${CMAKE_SOURCE_DIR}/src/main.cpp)
target_link_libraries(reelwright PRIVATE reelwright_shell)
if(RW_AUTOMATION)
  target_compile_definitions(reelwright PRIVATE RW_AUTOMATION)
endif()

# The test suites of the shell need it linked; they are defined after the parts.
function(rw_link_shell_tests)
  foreach(suite unit_shell integration_shell)
    if(TARGET ${suite})
      target_link_libraries(${suite} PRIVATE reelwright_shell)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL rw_link_shell_tests)

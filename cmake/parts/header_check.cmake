# Every header of src/ compiled on its own, in a source that includes only it: a header that uses
# what another header happened to bring in stops the test build here, not on the next compiler or
# standard library. The core's headers compile without the toolkit, as the core does.
if(RW_TESTS)
  file(GLOB_RECURSE rw_headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/src
    ${CMAKE_SOURCE_DIR}/src/*.hpp)
  set(rw_core_header_sources)
  set(rw_shell_header_sources)
  foreach(header IN LISTS rw_headers)
    set(source ${CMAKE_BINARY_DIR}/header_check/${header}.cpp)
    file(GENERATE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
    # The shell's headers and the compiled-in configuration need the shell's flags.
    if(header MATCHES "^shell/" OR header STREQUAL "app_config.hpp")
      list(APPEND rw_shell_header_sources ${source})
    else()
      list(APPEND rw_core_header_sources ${source})
    endif()
  endforeach()
  add_library(rw_header_check_core OBJECT ${rw_core_header_sources})
  target_link_libraries(rw_header_check_core PRIVATE reelwright_core)
  add_library(rw_header_check_shell OBJECT ${rw_shell_header_sources})
  target_link_libraries(rw_header_check_shell PRIVATE reelwright_shell)
endif()

# The executable: start-up, and the desktop shell once it exists.
file(GLOB_RECURSE RW_SHELL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/shell/*.cpp)
add_executable(reelwright ${CMAKE_SOURCE_DIR}/src/main.cpp ${RW_SHELL_SOURCES})
target_link_libraries(reelwright PRIVATE reelwright_core)

# The page: built from ui/ with its own tool chain when it exists, then compressed into a
# generated source table of the shell, together with the window icon.
set(RW_PAGE_BUILD_DIR ${CMAKE_BINARY_DIR}/page)
file(MAKE_DIRECTORY ${RW_PAGE_BUILD_DIR})

if(RW_PAGE AND EXISTS ${CMAKE_SOURCE_DIR}/ui/package.json)
  find_program(RW_NPM npm REQUIRED)
  file(GLOB_RECURSE rw_ui_inputs CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/ui/src/* ${CMAKE_SOURCE_DIR}/ui/public/* ${CMAKE_SOURCE_DIR}/ui/*.js
    ${CMAKE_SOURCE_DIR}/ui/*.ts ${CMAKE_SOURCE_DIR}/ui/*.json ${CMAKE_SOURCE_DIR}/ui/*.html)
  set(rw_page_dist ${RW_PAGE_BUILD_DIR}/dist)
  set(rw_page_stamp ${RW_PAGE_BUILD_DIR}/dist.stamp)
  # The build writes into this build folder, so that two build folders never race on ui/dist.
  add_custom_command(OUTPUT ${rw_page_stamp}
    COMMAND ${CMAKE_COMMAND} -E env RW_ANALYTICS_ID=${RW_ANALYTICS_ID}
      ${RW_NPM} run build -- --outDir ${rw_page_dist} --emptyOutDir
    COMMAND ${CMAKE_COMMAND} -E touch ${rw_page_stamp}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/ui
    DEPENDS ${rw_ui_inputs}
    COMMENT "Building the page")
else()
  set(rw_page_dist ${CMAKE_SOURCE_DIR}/tools/embed_page/placeholder)
  set(rw_page_stamp ${rw_page_dist}/index.html)
endif()

find_program(RW_CONVERT convert REQUIRED)
set(rw_icon_rgba ${RW_PAGE_BUILD_DIR}/window-icon.rgba)
add_custom_command(OUTPUT ${rw_icon_rgba}
  COMMAND ${RW_CONVERT} ${CMAKE_SOURCE_DIR}/icons/32x32.png -depth 8 RGBA:${rw_icon_rgba}
  DEPENDS ${CMAKE_SOURCE_DIR}/icons/32x32.png)

add_executable(embed_page ${CMAKE_SOURCE_DIR}/tools/embed_page/embed_page.cpp)
target_link_libraries(embed_page PRIVATE PkgConfig::BROTLI PkgConfig::SODIUM)

set(rw_page_table ${RW_PAGE_BUILD_DIR}/embedded_page_table.cpp)
add_custom_command(OUTPUT ${rw_page_table}
  COMMAND embed_page ${rw_page_dist} ${rw_icon_rgba} ${rw_page_table}
  DEPENDS embed_page ${rw_page_stamp} ${rw_icon_rgba}
  COMMENT "Embedding the page")
target_sources(reelwright_shell PRIVATE ${rw_page_table})

# The page's own tests (Vitest under happy-dom) and its lint (ESLint with the Vue plugin's
# recommended rules), run from ui/ with its installed packages.
if(RW_TESTS AND RW_PAGE AND EXISTS ${CMAKE_SOURCE_DIR}/ui/package.json)
  find_program(RW_NPM npm REQUIRED)
  add_test(NAME page.vitest COMMAND ${RW_NPM} test WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/ui)
  set_tests_properties(page.vitest PROPERTIES ENVIRONMENT "NO_COLOR=1" TIMEOUT 900)
  add_test(NAME page.eslint COMMAND ${RW_NPM} run lint WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/ui)
  set_tests_properties(page.eslint PROPERTIES ENVIRONMENT "NO_COLOR=1" TIMEOUT 900)
endif()

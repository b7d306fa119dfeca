# The local stand-in for the vendor's services (tools/vendor_standin) and its tests.
if(RW_TESTS)
  find_package(Python3 3.10 REQUIRED COMPONENTS Interpreter)
  add_test(NAME tools.vendor_standin
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/tools/vendor_standin_test.py -v)
endif()

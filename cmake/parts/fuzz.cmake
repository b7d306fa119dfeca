# Fuzz builds instrument the core library too, so that the fuzzer sees its coverage.
if(RW_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(reelwright_core PRIVATE -fsanitize=fuzzer-no-link,address)
  target_link_options(reelwright_core INTERFACE -fsanitize=address)
endif()

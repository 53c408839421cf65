# Precompiled headers: the third-party and standard headers that most sources include,
# parsed once per kind of target in place of once per source. One header serves every
# library and one every test program: each is built by a target of its own that holds no
# code, compiled as its users are, and the others reuse it. A precompiled header holds
# only headers outside the project, so every source still includes what it uses and builds
# alike with CMAKE_DISABLE_PRECOMPILE_HEADERS=ON.
#
# GCC uses a precompiled header only where it was built with the same code-generation
# flags and the same definitions of every macro it reads; elsewhere it parses the header's
# text, and CMake's -Winvalid-pch says so, so a target whose flags drift is seen.

# What most sources include. Loading a precompiled header costs in proportion to its size,
# whichever part of it a source uses, so each set stops short of large headers that only
# some sources include (<filesystem>, <sstream>, <map>, <chrono>; for the tests gmock, in a
# quarter of them): those cost more to load everywhere than they save where included.
set(STARVANE_LIBRARY_PCH_HEADERS
  <algorithm> <array> <atomic> <cmath> <cstdint> <functional> <memory> <mutex> <optional>
  <span> <string> <unordered_map> <vector>
  <fmt/format.h>
)
# The test programs' sources add the test framework, which includes most of the rest.
set(STARVANE_TEST_PCH_HEADERS ${STARVANE_LIBRARY_PCH_HEADERS} <gtest/gtest.h>)

set(pch_owner_source ${CMAKE_BINARY_DIR}/precompiled_header_owner.cpp)
file(CONFIGURE OUTPUT ${pch_owner_source}
  CONTENT "// Compiles nothing: its target builds a precompiled header.\n")

# starvane_add_pch_owner(name HEADERS ... DEPS ...)
function(starvane_add_pch_owner name)
  cmake_parse_arguments(ARG "" "" "HEADERS;DEPS" ${ARGN})
  add_library(${name} OBJECT ${pch_owner_source})
  target_link_libraries(${name} PRIVATE starvane_options ${ARG_DEPS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

# The libraries' objects are position-independent for a shared library.
starvane_add_pch_owner(starvane_library_pch HEADERS ${STARVANE_LIBRARY_PCH_HEADERS} DEPS fmt::fmt)
if(STARVANE_BUILD_TESTS)
  # The test programs' objects are position-independent for an executable, where an object
  # library's own would be for a shared library.
  starvane_add_pch_owner(starvane_test_pch
    HEADERS ${STARVANE_TEST_PCH_HEADERS}
    DEPS fmt::fmt GTest::gtest)
  set_target_properties(starvane_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(starvane_test_pch PRIVATE -fPIE)
endif()

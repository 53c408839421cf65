# Compile options shared by every target of the project.
add_library(starvane_options INTERFACE)
target_compile_options(starvane_options INTERFACE
  -Wall -Wextra
  # Floating-point results must not depend on what the compiler fuses.
  -ffp-contract=off
)
target_include_directories(starvane_options INTERFACE ${CMAKE_SOURCE_DIR})

if(STARVANE_SANITIZE)
  target_compile_options(starvane_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(starvane_options INTERFACE -fsanitize=address,undefined)
endif()
if(STARVANE_SANITIZE_THREAD)
  if(STARVANE_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer")
  endif()
  # -O1 keeps the instrumented runs of the title fast enough to play hundreds of frames.
  target_compile_options(starvane_options INTERFACE -fsanitize=thread -O1 -fno-omit-frame-pointer)
  target_link_options(starvane_options INTERFACE -fsanitize=thread)
endif()

# starvane_add_library(name [SHARED] SOURCES ... DEPS ...)
function(starvane_add_library name)
  cmake_parse_arguments(ARG "SHARED" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(ARG_SHARED)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_link_libraries(${name} PUBLIC starvane_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# starvane_add_test(name SOURCES ... DEPS ...): one GoogleTest program per subsystem.
function(starvane_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE starvane_options ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  # Leaks inside system libraries are suppressed by name (the programs a test starts
  # inherit the setting).
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      ENVIRONMENT_MODIFICATION "LSAN_OPTIONS=set:suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp"
      ${ARG_PROPERTIES})
endfunction()

# Compile options shared by every target of the project.
add_library(starvane_options INTERFACE)
target_compile_options(starvane_options INTERFACE
  -Wall -Wextra
  # Floating-point results must not depend on what the compiler fuses.
  -ffp-contract=off
)
target_include_directories(starvane_options INTERFACE ${CMAKE_SOURCE_DIR})
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 warns inside std::string's own code when a short literal is prepended with
  # operator+ at -O2 and above (a known false positive of that release, fixed in 13).
  target_compile_options(starvane_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)
endif()

if(STARVANE_LINKER)
  # A missing linker would otherwise fail only at the first link, far into the build.
  find_program(starvane_linker_program NAMES ld.${STARVANE_LINKER} NO_CACHE)
  if(NOT starvane_linker_program)
    message(FATAL_ERROR "STARVANE_LINKER is ${STARVANE_LINKER}, and no ld.${STARVANE_LINKER} "
      "is installed; scripts/setup installs mold, or configure with -DSTARVANE_LINKER=")
  endif()
  target_link_options(starvane_options INTERFACE -fuse-ld=${STARVANE_LINKER})
endif()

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
  # The headers most sources include, compiled once for every library.
  target_precompile_headers(${name} REUSE_FROM starvane_library_pch)
endfunction()

set(STARVANE_SOURCE_DIR ${CMAKE_SOURCE_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/StarvaneTestSchedule.cmake)

# starvane_add_test(name SOURCES ... DEPS ... [HEAVY regex] [REAL_TIME regex] [PROPERTIES ...]):
# one GoogleTest program per subsystem; its tests whose names match HEAVY are scheduled as
# heavy, and those matching REAL_TIME as holding a core at real-time priority.
function(starvane_add_test name)
  cmake_parse_arguments(ARG "" "HEAVY;REAL_TIME" "SOURCES;DEPS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE starvane_options ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  # The same for every test program, with the test framework.
  target_precompile_headers(${name} REUSE_FROM starvane_test_pch)
  # A batch parses the test framework's headers once for all of its sources.
  set_target_properties(${name} PROPERTIES
    UNITY_BUILD ${STARVANE_UNITY_TESTS}
    UNITY_BUILD_BATCH_SIZE ${STARVANE_UNITY_BATCH_SIZE})
  # Listing the tests takes a second; the limit only stops a build that hangs there.
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_TIMEOUT 300
    PROPERTIES ${ARG_PROPERTIES})
  # The tests are known only once discovered: ctest schedules them after reading them.
  set(schedule ${CMAKE_CURRENT_BINARY_DIR}/${name}_schedule.cmake)
  file(WRITE ${schedule}
    "set(STARVANE_SOURCE_DIR [==[${CMAKE_SOURCE_DIR}]==])\n"
    "include([==[${CMAKE_SOURCE_DIR}/cmake/StarvaneTestSchedule.cmake]==])\n"
    "foreach(test IN LISTS ${name}_TESTS)\n"
    "  if(NOT [==[${ARG_HEAVY}]==] STREQUAL \"\" AND test MATCHES [==[${ARG_HEAVY}]==])\n"
    "    starvane_schedule_test(\"\${test}\" HEAVY)\n"
    "  elseif(NOT [==[${ARG_REAL_TIME}]==] STREQUAL \"\" AND test MATCHES [==[${ARG_REAL_TIME}]==])\n"
    "    starvane_schedule_test(\"\${test}\" REAL_TIME)\n"
    "  else()\n"
    "    starvane_schedule_test(\"\${test}\")\n"
    "  endif()\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${schedule})
endfunction()

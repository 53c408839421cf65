# How ctest runs each test. Read by CMake when tests are added and by ctest for the tests
# discovered in the test programs, so set it up with STARVANE_SOURCE_DIR first.
#
# Every test has a TIMEOUT, a guard against hangs far above what the test takes on a slow,
# busy machine: a hang fails that one test, by name, with its output. The test is told its
# limit (STARVANE_TEST_TIMEOUT) to end its own waits just before it (tests/support/hang_guard.h).
# Heavy tests (the real program through the menus, frames of the software rasteriser, the
# sound and leaderboard runs, the golden replay) declare the cores they keep busy, so a
# parallel ctest does not stack them all at once, and their cost, so they start first.
# The software rasteriser draws with two threads: the frames are the same for any count,
# and tests side by side do not multiply its threads. Tests whose mixer keeps a core busy at
# real-time priority declare that core beside the one they run on: a real-time thread
# takes its core ahead of any test that ctest would start there.
set(STARVANE_TEST_TIMEOUT 600)
set(STARVANE_HEAVY_TEST_TIMEOUT 1800)
set(STARVANE_HEAVY_TEST_PROCESSORS 2)
set(STARVANE_HEAVY_TEST_COST 1000)
set(STARVANE_REAL_TIME_TEST_PROCESSORS 2)

# starvane_schedule_test(test [HEAVY | REAL_TIME])
function(starvane_schedule_test test)
  cmake_parse_arguments(ARG "HEAVY;REAL_TIME" "" "" ${ARGN})
  set(timeout ${STARVANE_TEST_TIMEOUT})
  if(ARG_REAL_TIME)
    set_tests_properties("${test}" PROPERTIES PROCESSORS ${STARVANE_REAL_TIME_TEST_PROCESSORS})
  endif()
  if(ARG_HEAVY)
    set(timeout ${STARVANE_HEAVY_TEST_TIMEOUT})
    set_tests_properties("${test}" PROPERTIES
      PROCESSORS ${STARVANE_HEAVY_TEST_PROCESSORS}
      COST ${STARVANE_HEAVY_TEST_COST})
  endif()
  # Leaks inside system libraries are suppressed by name (the programs a test starts
  # inherit the settings).
  set_tests_properties("${test}" PROPERTIES
    TIMEOUT ${timeout}
    ENVIRONMENT_MODIFICATION
      "LSAN_OPTIONS=set:suppressions=${STARVANE_SOURCE_DIR}/tests/lsan.supp;LP_NUM_THREADS=set:2;STARVANE_TEST_TIMEOUT=set:${timeout}")
endfunction()

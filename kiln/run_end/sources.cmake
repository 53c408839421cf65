list(APPEND KILN_SOURCES
  run_end/run_end_tasks.cpp
  run_end/run_exit.cpp
  run_end/run_outputs.cpp
)

list(APPEND KILN_SOURCES
  input/input_script.cpp
  input/input_system.cpp
  input/live_pads.cpp
)

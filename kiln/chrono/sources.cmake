list(APPEND KILN_SOURCES
  chrono/frame_clock.cpp
)

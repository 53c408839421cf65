list(APPEND KILN_SOURCES
  logging/log_throttle.cpp
  logging/logging.cpp
)

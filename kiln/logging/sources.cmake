list(APPEND KILN_SOURCES
  logging/logging.cpp
)

list(APPEND KILN_SOURCES
  system/achievement_manager.cpp
)

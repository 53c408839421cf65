list(APPEND KILN_SOURCES
  system/achievement_manager.cpp
  system/kernel_state.cpp
  system/notifications.cpp
  system/wait_dispatcher.cpp
  system/xobject.cpp
  system/xthread.cpp
)

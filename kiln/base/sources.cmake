list(APPEND KILN_SOURCES
  base/filesystem.cpp
  base/game_path.cpp
  base/message_box.cpp
  base/periodic_thread.cpp
  base/step_failure.cpp
  base/string_util.cpp
  base/thread_name.cpp
)

list(APPEND KILN_SOURCES
  base/filesystem.cpp
  base/game_path.cpp
  base/message_box.cpp
  base/run_end_tasks.cpp
  base/run_exit.cpp
  base/run_outputs.cpp
  base/string_util.cpp
  base/thread_name.cpp
)

list(APPEND KILN_SOURCES
  online/gamer_card_dialog.cpp
  online/gamertag.cpp
  online/kept_writes.cpp
  online/online_store.cpp
  online/signin_dialog.cpp
  online/sqlite_db.cpp
  online/store_write.cpp
  online/system_screens.cpp
  online/title_achievements.cpp
  online/store/committed_image.cpp
  online/store/file_rules.cpp
  online/store/found_files.cpp
  online/store/judging.cpp
  online/store/location.cpp
  online/store/opening.cpp
  online/store/run_lock.cpp
  online/store/set_aside.cpp
  online/store/start_wait.cpp
  online/store/verdict.cpp
  online/store/vfs_file.cpp
  online/store/wal_file.cpp
)
list(APPEND KILN_PRIVATE_DEPS SQLite::SQLite3)

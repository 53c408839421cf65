list(APPEND KILN_SOURCES
  online/committed_image.cpp
  online/gamer_card_dialog.cpp
  online/gamertag.cpp
  online/online_store.cpp
  online/run_lock.cpp
  online/signin_dialog.cpp
  online/sqlite_db.cpp
  online/store_aside.cpp
  online/store_check.cpp
  online/store_file.cpp
  online/store_location.cpp
  online/system_screens.cpp
  online/title_achievements.cpp
  online/vfs_file.cpp
  online/wal_file.cpp
)
list(APPEND KILN_PRIVATE_DEPS SQLite::SQLite3)

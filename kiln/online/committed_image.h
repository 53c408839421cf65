// The database as SQLite reads it on opening the store, built from the files as they lie:
// the database file's pages with the newest committed copy of each page from the WAL laid
// over them, at the size the last of those commits gives. Its header names the rollback
// journal, so that an in-memory connection (sqlite3_deserialize) can read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kiln/online/vfs_file.h"
#include "kiln/online/wal_file.h"

namespace kiln::online {

// The largest database the start-up check reads into memory.
inline constexpr uint64_t kMaxImageBytes = uint64_t{256} << 20;

// `wal` is null where the WAL is empty or missing; `reading` is then empty too. None, with
// `error` set, where a read fails or the database is larger than kMaxImageBytes.
std::optional<std::vector<uint8_t>> ReadCommittedImage(VfsFile& database, uint64_t database_size,
                                                       VfsFile* wal, const WalReading& reading,
                                                       std::string* error);

}  // namespace kiln::online

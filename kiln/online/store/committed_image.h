// The database as SQLite reads it on opening the store, built from the files as they lie:
// the database file's pages with the newest committed copy of each page from the WAL laid
// over them, at the size the last of those commits gives. Its header names the rollback
// journal, so that an in-memory connection (sqlite3_deserialize) can read it.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "kiln/online/store/vfs_file.h"
#include "kiln/online/store/wal_file.h"

namespace kiln::online::store {

// The largest database the start-up check reads into memory.
inline constexpr uint64_t kMaxImageBytes = uint64_t{256} << 20;

// The image's bytes, taken from SQLite's heap like the connection that reads them, so that
// a limit set on that heap bounds them too.
class Image {
 public:
  std::span<uint8_t> bytes() const { return {data_.get(), size_}; }

 private:
  struct Free {
    void operator()(uint8_t* data) const { sqlite3_free(data); }
  };
  Image(uint8_t* data, uint64_t size) : data_(data), size_(size) {}
  friend std::optional<Image> ReadCommittedImage(VfsFile&, uint64_t, VfsFile*, const WalReading&,
                                                 std::string*);

  std::unique_ptr<uint8_t, Free> data_;
  uint64_t size_;
};

// `wal` is null where the WAL is empty or missing; `reading` is then empty too. None, with
// `error` set, where a read fails, the database is larger than kMaxImageBytes or there is
// too little memory for it.
std::optional<Image> ReadCommittedImage(VfsFile& database, uint64_t database_size, VfsFile* wal,
                                        const WalReading& reading, std::string* error);

}  // namespace kiln::online::store

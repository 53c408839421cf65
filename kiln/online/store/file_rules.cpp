#include "kiln/online/store/file_rules.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace kiln::online::store {
namespace {

// A rollback journal's header: its magic, page count, nonce, the database's first size,
// the sector size (the header's length on disk) and the page size.
constexpr size_t kJournalHeaderSize = 28;
constexpr std::array<uint8_t, 8> kJournalMagic = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr uint32_t kLargestSector = 65536;

struct JournalHeader {
  bool hot = false;  // beside a database file that is not empty, SQLite rolls it back
  // Pages of the database might follow the header. None do where SQLite's header leaves
  // no room for them, or where the first byte is 0: SQLite reads such a journal as none,
  // and a run killed while making a new store leaves its journal so.
  bool may_hold_pages = false;
};

std::optional<JournalHeader> ReadJournalHeader(const std::string& path, uint64_t size,
                                               std::string* error) {
  std::unique_ptr<VfsFile> journal = VfsFile::Open(path, VfsFile::Kind::kJournal, error);
  std::array<uint8_t, kJournalHeaderSize> header{};
  const size_t length = std::min<uint64_t>(size, header.size());
  if (journal == nullptr || !journal->Read(0, {header.data(), length}, error)) {
    return std::nullopt;
  }
  const uint32_t sector = BigEndian32(header.data() + 20);
  const bool header_alone =
      length == header.size() &&
      std::equal(kJournalMagic.begin(), kJournalMagic.end(), header.begin()) &&
      std::has_single_bit(sector) && sector <= kLargestSector && size <= sector;
  return JournalHeader{header[0] != 0, header[0] != 0 && !header_alone};
}

// Where the WAL itself loses saved data: a damaged header, or a commit past a damaged frame.
std::optional<std::string> WalFault(const WalReading& reading, uint64_t size) {
  if (!reading.header_valid && size > kWalHeaderSize) {
    return fmt::format(
        "the header of its WAL is damaged, so none of the WAL's {} bytes would be read", size);
  }
  if (reading.commit_passed_over) {
    return fmt::format(
        "its WAL holds a commit in frame {} past a damaged frame, which would be lost",
        *reading.commit_passed_over);
  }
  return std::nullopt;
}

// Reads the WAL of `size` bytes into `reading`; false, with `error` set, where it cannot.
bool ReadWalOf(const std::string& path, uint64_t size, FileReading* reading, std::string* error) {
  if (size == 0) {
    return true;
  }
  reading->wal_file = VfsFile::Open(path, VfsFile::Kind::kWal, error);
  std::optional<WalReading> read =
      reading->wal_file != nullptr ? ReadWal(*reading->wal_file, size, error) : std::nullopt;
  if (!read) {
    return false;
  }
  reading->wal = std::move(*read);
  return true;
}

// SQLite deletes a WAL or a rollback journal beside an empty database file as soon as it
// reads that file, unread: saved data in them would be lost. A WAL of no commit, or a
// journal that holds no page, is no saved data, and the store was never made.
Verdict BesideEmptyDatabase(const std::string& path, const FoundFiles& found) {
  const char* database = found.file(kDatabase).there ? "empty" : "missing";
  const uint64_t wal_size = found.file(kWal).size;
  const uint64_t journal_size = found.file(kJournal).size;
  std::string unread;
  FileReading wal;
  if (wal_size > 0 && (!ReadWalOf(path, wal_size, &wal, &unread) || WalFault(wal.wal, wal_size) ||
                       wal.wal.database_pages > 0)) {
    return {FileState::kDamaged, fmt::format("the database file is {} while its WAL holds {} bytes",
                                             database, wal_size)};
  }
  if (journal_size > 0) {
    const std::optional<JournalHeader> journal = ReadJournalHeader(path, journal_size, &unread);
    if (!journal || journal->may_hold_pages) {
      return {FileState::kDamaged,
              fmt::format("the database file is {} while its rollback journal holds {} bytes",
                          database, journal_size)};
    }
  }
  return {FileState::kNew, {}};
}

}  // namespace

FileReading ReadFiles(const std::string& path, const FoundFiles& found) {
  FileReading reading;
  if (found.file(kDatabase).size == 0) {
    reading.verdict = BesideEmptyDatabase(path, found);
    return reading;
  }
  std::string error;
  if (const uint64_t journal_size = found.file(kJournal).size; journal_size > 0) {
    const std::optional<JournalHeader> journal = ReadJournalHeader(path, journal_size, &error);
    if (!journal) {
      reading.verdict = {FileState::kUnjudged, error};
      return reading;
    }
    if (journal->hot) {
      reading.verdict = {FileState::kUnjudged,
                         fmt::format("it has a rollback journal of {} bytes, which SQLite rolls "
                                     "back into it as it opens it",
                                     journal_size)};
      return reading;
    }
  }
  const uint64_t wal_size = found.file(kWal).size;
  if (!ReadWalOf(path, wal_size, &reading, &error)) {
    reading.verdict = {FileState::kUnjudged, error};
  } else if (std::optional<std::string> fault = WalFault(reading.wal, wal_size)) {
    reading.verdict = {FileState::kDamaged, std::move(*fault)};
  }
  return reading;
}

}  // namespace kiln::online::store

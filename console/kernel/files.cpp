/*
 * Opens game data files through host stdio and hands out numeric handles for them. CreateFile
 * resolves the console path, opens the file and enters it in a table; the other calls find the
 * stream there by handle. One mutex guards the table and is also held during reads and size
 * queries, so calls on the same file cannot disturb each other's position.
 */
#include "console/kernel/files.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "kiln/base/game_path.h"
#include "kiln/cvar/runtime_flags.h"
#include "kiln/logging/logging.h"

namespace console::kernel {
namespace {

uint32_t KernelCategory() {
  return KILN_LOG_CATEGORY("kernel");
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

// Files have handles of their own range, apart from the kernel objects' handles.
constexpr Handle kFirstFileHandle = 0xFC000004;

// The table owns the streams: removing an entry and dropping its OpenFile closes the file.
struct FileTable {
  std::mutex mutex;
  std::map<Handle, OpenFile> files;
  Handle next = kFirstFileHandle;
};

FileTable& Files() {
  static FileTable* table = new FileTable();  // guest threads may outlive statics
  return *table;
}

}  // namespace

std::optional<std::filesystem::path> ResolveTitlePath(std::string_view path) {
  return kiln::ResolveGamePath(FLAGS_game_data_root.get(), path);
}

std::string TitleFileName(std::string_view path) {
  return kiln::GameFileName(FLAGS_game_data_root.get(), path);
}

Handle CreateFile(const char* path, uint32_t access, uint32_t /*share_mode*/,
                  const void* /*security*/, uint32_t disposition, uint32_t /*flags*/,
                  Handle /*template_file*/) {
  if (path == nullptr) {
    return kInvalidHandleValue;
  }
  if (access != kGenericRead || disposition != kOpenExisting) {
    KILN_LOG_WARN(KernelCategory(),
                  "CreateFile of {} refused: the game data is only opened for reading", path);
    return kInvalidHandleValue;
  }
  std::optional<std::filesystem::path> found = ResolveTitlePath(path);
  if (!found) {
    return kInvalidHandleValue;
  }
  // Opened before the table is locked, so a slow open does not hold up reads on other threads.
  OpenFile file(std::fopen(found->c_str(), "rb"));
  if (file == nullptr) {
    return kInvalidHandleValue;
  }
  FileTable& table = Files();
  std::lock_guard lock(table.mutex);
  Handle handle = table.next;
  // Closing a file does not free its number for the next open. Steps of 4 also keep handles off
  // 0xFFFFFFFF and 0xFFFFFFFE, which have meanings of their own.
  table.next += 4;
  table.files.emplace(handle, std::move(file));
  return handle;
}

uint32_t GetFileSize(Handle file, uint32_t* size_high) {
  FileTable& table = Files();
  std::lock_guard lock(table.mutex);
  auto found = table.files.find(file);
  if (found == table.files.end()) {
    return kInvalidFileSize;
  }
  std::FILE* stream = found->second.get();
  // The size is found by seeking to the end, so the position is saved first and restored after;
  // the next ReadFile would otherwise start at the end. A size of 0x140000000 bytes returns
  // 0x40000000 with 1 in `size_high`.
  const long position = std::ftell(stream);
  std::fseek(stream, 0, SEEK_END);
  const auto size = static_cast<uint64_t>(std::ftell(stream));
  std::fseek(stream, position, SEEK_SET);
  if (size_high != nullptr) {
    *size_high = static_cast<uint32_t>(size >> 32);
  }
  return static_cast<uint32_t>(size);
}

bool ReadFile(Handle file, void* buffer, uint32_t count, uint32_t* bytes_read, void* overlapped) {
  // Cleared first, so that each refusal below reports 0 bytes.
  if (bytes_read != nullptr) {
    *bytes_read = 0;
  }
  if (overlapped != nullptr || (buffer == nullptr && count != 0)) {
    return false;
  }
  FileTable& table = Files();
  std::lock_guard lock(table.mutex);
  auto found = table.files.find(file);
  if (found == table.files.end()) {
    return false;
  }
  std::FILE* stream = found->second.get();
  const size_t read = std::fread(buffer, 1, count, stream);
  if (bytes_read != nullptr) {
    *bytes_read = static_cast<uint32_t>(read);
  }
  // The end of the file is not an error: with 10 bytes left, a read of 64 succeeds with 10, and
  // the next succeeds with 0.
  return std::ferror(stream) == 0;
}

bool CloseFileHandle(Handle handle) {
  // Declared before the guard and so destroyed after it, once the mutex is free.
  OpenFile closed;  // closed outside the lock
  FileTable& table = Files();
  std::lock_guard lock(table.mutex);
  auto found = table.files.find(handle);
  if (found == table.files.end()) {
    return false;
  }
  closed = std::move(found->second);
  table.files.erase(found);
  return true;
}

}  // namespace console::kernel

/*
 * Opens files for reading through the kernel's path lookup, then passes reads, seeks and closes
 * straight to the host's C library, since a File is its FILE.
 */
#include "console/crt/file_streams.h"

#include <string_view>

#include "console/kernel/files.h"

namespace console::crt {

File* fopen(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) {
    return nullptr;
  }
  const std::string_view wanted(mode);
  if (wanted != "r" && wanted != "rb") {
    return nullptr;
  }
  std::optional<std::filesystem::path> found = kernel::ResolveTitlePath(path);
  // Mode "r" opens as binary too, so line ends are not translated.
  return found ? std::fopen(found->c_str(), "rb") : nullptr;
}

size_t fread(void* buffer, size_t size, size_t count, File* file) {
  return std::fread(buffer, size, count, file);
}

int fseek(File* file, long offset, int origin) {
  return std::fseek(file, offset, origin);
}

int fclose(File* file) {
  return std::fclose(file);
}

}  // namespace console::crt

// File calls of the title on its game data: console paths ("game:\audio\Sounds.wbk")
// found under the game data folder (the `game_data_root` flag) with letter case ignored
// in every component. The game data is read-only: only reading opens are offered.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "console/kernel/handles.h"

namespace console::kernel {

constexpr Handle kInvalidHandleValue = 0xFFFFFFFF;
constexpr uint32_t kGenericRead = 0x80000000;
constexpr uint32_t kFileShareRead = 0x00000001;
constexpr uint32_t kOpenExisting = 3;
constexpr uint32_t kInvalidFileSize = 0xFFFFFFFF;

// The host file a console path names in the game data folder; none when it names none.
std::optional<std::filesystem::path> ResolveTitlePath(std::string_view path);
// The console path as messages name it: with the host file it was looked for as
// (kiln::GameFileName).
std::string TitleFileName(std::string_view path);

// Opens an existing file for reading (access kGenericRead, disposition kOpenExisting; the
// share mode, security record, flags and template are not needed for reading). Answers
// kInvalidHandleValue when the file is missing or another access is asked for. The
// handle is closed with CloseHandle.
Handle CreateFile(const char* path, uint32_t access, uint32_t share_mode, const void* security,
                  uint32_t disposition, uint32_t flags, Handle template_file);

// The low 32 bits of the file's size, the high ones in `size_high` when given;
// kInvalidFileSize for a handle that is not an open file.
uint32_t GetFileSize(Handle file, uint32_t* size_high);

// Reads up to `count` bytes from the file's position on; `bytes_read` (when given) gets
// what was read, less than `count` at the end of the file. False for a handle that is not
// an open file or a read error. Overlapped reads are not offered: `overlapped` must be null.
bool ReadFile(Handle file, void* buffer, uint32_t count, uint32_t* bytes_read, void* overlapped);

// For CloseHandle: closes the file of `handle`; false when it is not an open file.
bool CloseFileHandle(Handle handle);

}  // namespace console::kernel

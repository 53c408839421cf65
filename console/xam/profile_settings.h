// Profile settings of the signed-in users: the title's own settings (binary, written by
// the title) and the system's gamer settings (integers, read-only to the title). Reads
// and writes are asynchronous requests (online_request.h).
#pragma once

#include <cstdint>

#include "console/xam/online_records.h"

namespace console::xam {

// The first title-specific setting: binary, up to 1000 bytes.
constexpr uint32_t kTitleSetting1 = 0x63E83FFF;
// The system's movement-control gamer setting: a 32-bit integer, 0 until set.
constexpr uint32_t kGamerSettingMovementControl = 0x10040024;

// The room a read of `setting_count` settings needs in its buffer.
uint32_t ProfileReadBufferSize(uint32_t setting_count);

// Fills `buffer` with SettingsReadResults and one ProfileSetting per asked id, in the
// asked order; a setting never written reads as source 0 with its default (size 0 for a
// binary one). Refuses a user without a profile (kErrorNoSuchUser) and an unknown id
// (kErrorInvalidParameter) at once; a buffer smaller than ProfileReadBufferSize gives
// kErrorInsufficientBuffer with the size needed in `*buffer_size`, which is otherwise left
// as it is. `title_id` 0 is the running title.
uint32_t XUserReadProfileSettings(uint32_t title_id, uint32_t user_index, uint32_t setting_count,
                                  const uint32_t* setting_ids, uint32_t* buffer_size, void* buffer,
                                  XOverlapped* overlapped);
// Stores title settings; their data is taken when the call is made. Refuses a user
// without a profile, a setting that is not the title's, and data that is not 1 to 1000
// bytes of binary.
uint32_t XUserWriteProfileSettings(uint32_t user_index, uint32_t setting_count,
                                   const ProfileSetting* settings, XOverlapped* overlapped);

}  // namespace console::xam

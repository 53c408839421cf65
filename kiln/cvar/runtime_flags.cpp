/*
 * Defines the storage, display, kernel and testing flags. Each definition allocates a Flag during
 * static initialization, which registers itself under the macro's name argument, so game_data_root
 * is set with --game_data_root. The values can then be changed by name through the registry and
 * read in code through the FLAGS_ references.
 */
#include "kiln/cvar/runtime_flags.h"

KILN_DEFINE_FLAG(std::string, game_data_root, "", "Storage",
                 "Folder of the title's game data (holds default.xex). Required.",
                 kiln::cvar::kLifecycleStartup);
KILN_DEFINE_FLAG(std::string, user_data_root, "", "Storage",
                 "Folder for saved data (profiles, scores, achievements). Empty: "
                 "$XDG_DATA_HOME/<program>, else ~/.local/share/<program>.",
                 kiln::cvar::kLifecycleStartup);
KILN_DEFINE_FLAG(std::string, update_data_root, "", "Storage",
                 "Folder of title update data. Empty: none.", kiln::cvar::kLifecycleStartup);
KILN_DEFINE_FLAG(std::string, cache_root, "", "Storage",
                 "Folder for caches. Empty: 'cache' under the user data folder.",
                 kiln::cvar::kLifecycleStartup);
KILN_DEFINE_FLAG(std::string, metadata_root, "", "Storage",
                 "Folder of title metadata. Empty: none.", kiln::cvar::kLifecycleStartup);
// Leaves out the lifecycle argument and so takes the default, kLifecycleLive; the other flags here
// are read at start-up only.
KILN_DEFINE_FLAG(bool, fullscreen, false, "Display", "Show the window full screen.");
KILN_DEFINE_FLAG(bool, show_debug_overlay, false, "Display",
                 "Open the debug overlay (frame statistics) at start-up.",
                 kiln::cvar::kLifecycleStartup);
KILN_DEFINE_FLAG(int32_t, kilncrt_heap_size_mb, 256, "Kernel",
                 "Size in megabytes of the guest C runtime heap, for titles that ask for one.",
                 kiln::cvar::kLifecycleStartup);

namespace {

// Validator for flags where 0 has a meaning of its own. Flag calls it after the text has parsed,
// and any returned message refuses the value: "-1" parses as an integer, is refused here, and the
// flag keeps its old value. The default value does not pass through it.
std::optional<std::string> NotNegative(const int32_t& value) {
  if (value < 0) {
    return "must be 0 or more";
  }
  return std::nullopt;
}

}  // namespace

// The validator is the last macro argument, so the lifecycle has to be written out before it.
KILN_DEFINE_FLAG(int32_t, kiln_exit_after_frames, 0, "Testing",
                 "Close the window after this many presented frames (0: never).",
                 kiln::cvar::kLifecycleStartup, &NotNegative);
KILN_DEFINE_FLAG(std::string, kiln_screenshot, "", "Testing",
                 "Save presented frames as PNG files: FRAME:PATH;FRAME:PATH.",
                 kiln::cvar::kLifecycleStartup);
KILN_DEFINE_FLAG(bool, kiln_unpaced, false, "Testing",
                 "Do not pace presented frames; game time then advances 1/60 s per frame.",
                 kiln::cvar::kLifecycleStartup);
KILN_DEFINE_FLAG(std::string, kiln_input_script, "", "Testing",
                 "Replay controller states from this script file (see the README).",
                 kiln::cvar::kLifecycleStartup);
KILN_DEFINE_FLAG(std::string, kiln_audio_capture, "", "Testing",
                 "Write the mixed audio output to this WAV file.", kiln::cvar::kLifecycleStartup);

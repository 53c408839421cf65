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
KILN_DEFINE_FLAG(bool, fullscreen, false, "Display", "Show the window full screen.");
KILN_DEFINE_FLAG(bool, show_debug_overlay, false, "Display",
                 "Open the debug overlay (frame statistics) at start-up.",
                 kiln::cvar::kLifecycleStartup);
KILN_DEFINE_FLAG(int32_t, kilncrt_heap_size_mb, 256, "Kernel",
                 "Size in megabytes of the guest C runtime heap, for titles that ask for one.",
                 kiln::cvar::kLifecycleStartup);

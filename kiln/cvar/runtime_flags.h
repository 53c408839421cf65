// Flags of the runtime that the program reads at start-up.
#pragma once

#include <string>

#include "kiln/cvar/flag.h"

KILN_DECLARE_FLAG(std::string, game_data_root);
KILN_DECLARE_FLAG(std::string, user_data_root);
KILN_DECLARE_FLAG(std::string, update_data_root);
KILN_DECLARE_FLAG(std::string, cache_root);
KILN_DECLARE_FLAG(std::string, metadata_root);
KILN_DECLARE_FLAG(std::string, log_file);
KILN_DECLARE_FLAG(std::string, log_level);
KILN_DECLARE_FLAG(bool, log_verbose);
KILN_DECLARE_FLAG(bool, fullscreen);
KILN_DECLARE_FLAG(bool, show_debug_overlay);
KILN_DECLARE_FLAG(int32_t, kilncrt_heap_size_mb);

// Hooks for headless runs and tests.
KILN_DECLARE_FLAG(int32_t, kiln_exit_after_frames);
KILN_DECLARE_FLAG(std::string, kiln_screenshot);
KILN_DECLARE_FLAG(bool, kiln_unpaced);
KILN_DECLARE_FLAG(std::string, kiln_input_script);
KILN_DECLARE_FLAG(std::string, kiln_audio_capture);

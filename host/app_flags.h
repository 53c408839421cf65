// The program's own flags (window title, build stamp, GPU plugin).
#pragma once

#include <string>

namespace kiln {

std::string& FLAGS_window_title_storage_();
bool& FLAGS_window_title_build_stamp_storage_();
std::string& FLAGS_gpu_plugin_storage_();

}  // namespace kiln

// Logging of the application object: category "core", messages named after the
// application's source unit and the step that logs them.
#pragma once

#include "kiln/logging/logging.h"

namespace kiln {

inline uint32_t CoreLogCategory() {
  return KILN_LOG_CATEGORY("core");
}

}  // namespace kiln

#define HOST_LOG(level, function, ...)            \
  ::kiln::LogTo(::kiln::CoreLogCategory(), level, \
                spdlog::source_loc{"kiln_app.cpp", __LINE__, function}, __VA_ARGS__)
#define HOST_LOG_DEBUG(function, ...) HOST_LOG(spdlog::level::debug, function, __VA_ARGS__)
#define HOST_LOG_INFO(function, ...) HOST_LOG(spdlog::level::info, function, __VA_ARGS__)
#define HOST_LOG_ERROR(function, ...) HOST_LOG(spdlog::level::err, function, __VA_ARGS__)

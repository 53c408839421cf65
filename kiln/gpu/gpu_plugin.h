// GPU plugins: loadable modules beside the program, each providing one graphics system.
// The plugin named NAME is the file "kiln_gpu_NAME.so" in the program's folder; it exports
// the function kGpuPluginEntry, of the GpuPluginCreate shape.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "kiln/gpu/graphics_system.h"

namespace kiln::gpu {

// Raised whenever GraphicsSystem, Device or the UI interfaces they use change shape, so a
// stale plugin is refused instead of called.
constexpr uint32_t kGpuPluginInterfaceVersion = 2;

constexpr const char* kGpuPluginEntry = "kiln_gpu_plugin_create";

// `api` names the kind of device wanted; "any" takes whatever the plugin offers. Returns a
// new graphics system the caller owns, or null (logged by the plugin).
using GpuPluginCreate = GraphicsSystem* (*)(uint32_t interface_version, const char* api);

}  // namespace kiln::gpu

namespace kiln::system {

// Loads the named plugin and makes its graphics system. Null, with the reason logged, when
// the name is not a plain name (letters, digits, '_' and '-'), the module is missing or
// foreign, or the plugin refuses. A loaded module stays loaded until the process ends.
std::unique_ptr<gpu::GraphicsSystem> LoadGpuPlugin(std::string_view name, std::string_view api);

}  // namespace kiln::system

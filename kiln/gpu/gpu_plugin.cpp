/*
 * Loads a graphics system from a shared library in the program's folder. The name is checked, the
 * library opened and its entry function looked up and called, with a logged error and a null
 * result at whichever step fails.
 */
#include "kiln/gpu/gpu_plugin.h"

#include <dlfcn.h>

#include <algorithm>
#include <string>

#include "kiln/base/filesystem.h"
#include "kiln/logging/logging.h"

namespace kiln::system {
namespace {

uint32_t GpuLog() {
  return KILN_LOG_CATEGORY("gpu");
}

// The name becomes part of a file name: nothing in it may lead out of the program's folder.
bool IsPlainName(std::string_view name) {
  // Dots and slashes are refused, so "../x" fails, as does an empty name.
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

}  // namespace

std::unique_ptr<gpu::GraphicsSystem> LoadGpuPlugin(std::string_view name, std::string_view api) {
  if (!IsPlainName(name)) {
    KILN_LOG_ERROR(GpuLog(), "GPU plugin name '{}' is not a plain name", name);
    return nullptr;
  }
  const std::filesystem::path path =
      filesystem::GetExecutableFolder() / ("kiln_gpu_" + std::string(name) + ".so");
  // RTLD_NOW makes an unresolved symbol fail here rather than at some later call; RTLD_LOCAL keeps
  // the plugin's symbols from serving libraries loaded afterwards.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    KILN_LOG_ERROR(GpuLog(), "GPU plugin '{}' not loaded: {}", name, dlerror());
    return nullptr;
  }
  auto create = reinterpret_cast<gpu::GpuPluginCreate>(dlsym(module, gpu::kGpuPluginEntry));
  if (create == nullptr) {
    KILN_LOG_ERROR(GpuLog(), "{} is not a GPU plugin: it has no {}", path.string(),
                   gpu::kGpuPluginEntry);
    dlclose(module);
    return nullptr;
  }
  // The entry takes a C string, and a string_view may lack the closing NUL.
  const std::string api_text(api);
  // The module stays loaded: the graphics system's code lives in it.
  std::unique_ptr<gpu::GraphicsSystem> system(
      create(gpu::kGpuPluginInterfaceVersion, api_text.c_str()));
  if (system == nullptr) {
    KILN_LOG_ERROR(GpuLog(), "GPU plugin '{}' made no graphics system for '{}'", name, api);
    return nullptr;
  }
  KILN_LOG_INFO(GpuLog(), "GPU plugin '{}' loaded from {}", name, path.string());
  return system;
}

}  // namespace kiln::system

// Loading GPU plugins by name.
#include <gtest/gtest.h>

#include "kiln/gpu/gpu_plugin.h"

namespace kiln::system {
namespace {

TEST(GpuPluginTest, LoadsTheGlPlugin) {
  std::unique_ptr<gpu::GraphicsSystem> system = LoadGpuPlugin("gl", "any");
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->presenter(), nullptr);  // until presentation is set up
}

TEST(GpuPluginTest, RefusesUnknownPluginsNamesThatAreNoPlainNameAndOtherDevices) {
  struct Case {
    const char* name;
    const char* api;
  };
  // Each row breaks one thing: a plugin that does not exist, path parts in the name, an empty
  // name, a library's file name in place of the plugin's, or "gl", which loads with "any", asked
  // for another API.
  const Case cases[] = {
      {"unknown", "any"}, {"../gl", "any"}, {"gl/x", "any"},
      {"", "any"},        {"gl", "vulkan"}, {"kiln_gpu_gl.so", "any"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadGpuPlugin(c.name, c.api), nullptr) << c.name << " " << c.api;
  }
}

}  // namespace
}  // namespace kiln::system

// Tests of the display run on a recording graphics system: a fixture makes the display,
// its targets and batches with small tunings, and names the device's resources so the
// recorded events read as the render pass's own words.
#pragma once

#include <filesystem>

#include <gtest/gtest.h>

#include "game/display/primitives.h"
#include "game/display/render_resources.h"
#include "game/display/shape_outline.h"
#include "game/display/view_constants.h"
#include "tests/game_display/recording_device.h"
#include "tests/kiln_ui/gl_harness.h"

namespace starvane::testing {

DisplayModeTuning TestModeTuning();
// Shader sources "pixel", "scene", "particle-composite", "glow-composite"; textures
// "t00.png" to "t13.png".
RenderResourceData TestResourceData();
ViewTuning TestViewTuning();
PrimitiveTuning TestPrimitiveTuning();
OutlineTuning TestOutlineTuning();

// Render pass hooks for the parts of the frame that a test leaves out.
inline void Nothing() {}
inline void NoGrid(bool /*playing*/) {}

// Writes the first `count` of the test textures (2 x 2 pixels each) into `folder`.
void WriteTestTextures(const std::filesystem::path& folder, int count);

// The display is made once per program run and never released; a test that makes it
// again leaves the previous one behind on purpose, so its objects are kept out of the
// leak check.
bool MakeDisplay(const RenderResourceData& data, const VideoModeInfo& video,
                 const std::filesystem::path& gameDataRoot);
// The same with the authored title data and its tunings.
bool MakeDisplay(const TitleData& data, const VideoModeInfo& video,
                 const std::filesystem::path& gameDataRoot);

class DisplayFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  RecordingDevice& device() { return *system_.device; }

  RecordingGraphicsSystem system_;
  kiln::testing::TemporaryFolder folder_;
};

}  // namespace starvane::testing

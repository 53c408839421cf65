/*
 * Prepares the menus for tests and logs what they ask of the star field, the leaderboard screen
 * and the system. Those calls land in Record(), and a launch is logged and then thrown. A
 * front-end test starts from the same tuning and strings and a cleared menu, and moves on by
 * frames through Tap() and PassTitleScreen(). Drawing tests get a recording device and textures
 * for the suite, then fresh batches before each test with the front-end slot open, so vertices can
 * be read straight after drawing.
 */
#include "tests/game_frontend/front_end_fixture.h"

#include <unistd.h>

#include <filesystem>

#include <fmt/format.h>

#include "console/xam/launch.h"
#include "console/xam/system_screens.h"
#include "game/core/strings.h"
#include "game/display/display_device.h"
#include "game/display/quad_batch.h"
#include "game/display/render_resources.h"
#include "game/display/view_constants.h"
#include "game/effects/effects.h"
#include "game/frontend/title_screen.h"
#include "game/online/leaderboard_painter.h"
#include "game/online/leaderboard_screen.h"
#include "kiln/base/filesystem.h"
#include "kiln/gpu/graphics_system.h"
#include "kiln/gpu/image_file.h"
#include "tests/game_display/test_font.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace starvane {

// Stand-ins that record their calls.
void SetStarFieldFade(float value) {
  testing::Record(fmt::format("SetStarFieldFade({})", value));
}
void OpenLeaderboards() {
  testing::Record("OpenLeaderboards");
}
void LeaderboardScreenInput(MenuInput* input) {
  testing::Record(fmt::format("LeaderboardScreenInput(pressed={:#x})", input->pressed));
}
void DrawLeaderboardScreen() {
  testing::Record("DrawLeaderboardScreen");
}

}  // namespace starvane

namespace console::xam {

uint32_t XShowAchievementsUI(uint32_t user_index) {
  starvane::testing::Record(fmt::format("XShowAchievementsUI({})", user_index));
  // Zero is the system's success code, so callers take the dialog as opened.
  return 0;
}
uint32_t XShowSigninUI(uint32_t panes, uint32_t flags) {
  starvane::testing::Record(fmt::format("XShowSigninUI({},{})", panes, flags));
  return 0;
}
void XLaunchNewImage(const char* path, uint32_t flags) {
  // Logged before the throw, which also keeps the caller from running on as if the launch had
  // returned.
  starvane::testing::Record(fmt::format("XLaunchNewImage({},{})", path, flags));
  throw starvane::testing::LaunchRequested{path};
}

}  // namespace console::xam

namespace starvane::testing {

// The colours and fade limits are sums of powers of two, such as 0.9375 = 1 - 0.0625, so floats
// hold them exactly and expected values suffer no rounding from them.
FrontEndTuning TestFrontEndTuning() {
  FrontEndTuning t;
  t.listTop = -1.0f;
  t.step = 0.25f;
  t.fadeCap = 0.9375f;
  t.fadeFloor = 0.0625f;
  t.screenMidX = 640.0f;
  t.standardTextSize = 16.0f;
  t.textFitWidth = 1000.0f;
  t.bandGap = 8.0f;
  t.launchPath = "system:\\menu";
  t.imageTuningFloat = 12.0f;
  t.titleTextScale = 14.0f;
  t.colours = {
      .text = {0.5f, 0.25f, 0.125f, 1.0f},
      .accentText = {1.0f, 0.5f, 0.0f, 1.0f},
      .selectedText = {1.0f, 1.0f, 0.5f, 0.75f},
      .highlight = {0.25f, 0.5f, 1.0f, 0.5f},
      .band = {0.0f, 0.125f, 0.25f, 0.625f},
      .logoText = {1.0f, 0.75f, 0.5f, 1.0f},
      .logoSubtitle = {0.5f, 0.75f, 1.0f, 0.875f},
      .logoOutline = {0.75f, 0.25f, 0.75f, 0.375f},
  };
  t.list = {
      .rowPitch = 32.0f,
      .bottom = 600.0f,
      .bottomMargin = 4.0f,
      .outlineX = {630.0f, 650.0f},
      .textSize = 10.0f,
      .textHeight = 20.0f,
      .edgeThickness = 2.0f,
      .screenWidth = 1280.0f,
      .stripUv = {0.25f, 0.75f},
      .mainBand = {100.0f, 200.0f},
  };
  // The outline places lie 4 to either side of the text's own: 636 and 644 around the middle of
  // 640, 116 and 124 around y 120.
  t.logo = {
      .text = "AT",
      .secondLine = "AY",
      .y = 120.0f,
      .outlineX = {636.0f, 644.0f},
      .outlineY = {116.0f, 124.0f},
      .size = 40.0f,
      .height = 64.0f,
      .secondLineY = 200.0f,
      .secondLineSize = 12.0f,
      .secondLineHeight = 16.0f,
  };
  t.titleScreen = {
      .fixedLine = "TA",
      .imageX = 100.0f,
      .imageY = 50.0f,
      .imageSize = 64.0f,
      .fixedLineY = 400.0f,
      .stringY = {450.0f, 500.0f},
      .skipThreshold = 2.0f,
      .skipTarget = 3.0f,
      .endTime = 4.0f,
      .fadeRate = 2.0f,
      .fadeLead = 0.5f,
  };
  t.optionTitleOffset = 64.0f;
  t.optionTitleBandHeight = 48.0f;
  t.optionTitleTextOffset = 12.0f;
  t.confirmBandHeight = 80.0f;
  t.confirmSecondLineOffset = 48.0f;
  t.bodyTextHeight = 20.0f;
  t.pause = {.band = {40.0f, 90.0f}, .titleY = 56.0f};
  // iconFormat uses the count as the precision of the string: 3 with AAAA gives AAA, and 0 gives
  // an empty text. The decays are factors, so a lives flash of 1 falls to 0.5 and then 0.25.
  t.hud = {
      .livesX = 600.0f,
      .bombsX = 680.0f,
      .countY = 20.0f,
      .lift = 8.0f,
      .countScale = 10.0f,
      .swellX = 4.0f,
      .livesSwellY = 6.0f,
      .livesDecay = 0.5f,
      .bombsDecay = 0.25f,
      .brighten = 0.5f,
      .valueY = 44.0f,
      .columnScale = 12.0f,
      .labelMargin = 16.0f,
      .scoreX = {40.0f, 200.0f},
      .bestX = {1240.0f, 1080.0f},
      .bestLabelWidth = {100.0f, 100.0f},
      .livesFormat = "L{}",
      .bombsFormat = "B{}",
      .iconFormat = "{1:.{0}}",
      .livesIcons = "AAAA",
      .bombsIcons = "VVVV",
  };
  // A step of 48 over a slot of 40 leaves a gap of 8, so two icons span 40 + 8 + 40 = 88.
  t.overlay = {.iconSlotWidth = 40.0f,
               .iconStep = 48.0f,
               .iconSize = 32.0f,
               .iconY = 300.0f,
               .centring = 0.5f};
  t.results = {
      .band = {100.0f, 200.0f},
      .titleY = 120.0f,
      .scoreLineY = 160.0f,
      .scoreLineSize = 12.0f,
      .scoreLineFormat = "{}: {}",
      .achievementsBand = {220.0f, 280.0f},
      .achievementsTitleY = 240.0f,
  };
  t.wait = {.band = {320.0f, 360.0f},
            .textY = 330.0f,
            .failureBandHeight = 90.0f,
            .failureLineOffsets = {40.0f, 64.0f}};
  t.options = {.volumeStep = 0.1f,
               .volumeFloor = 0.0f,
               .percentScale = 100.0f,
               .percentOffset = 0.5f,
               .controlFormats = {"{}:  {} >", "{}:  < {}"},
               .volumeFormats = {"{}:  {}% >", "{}:  < {}% >", "{}:  < {}%"}};
  t.page = {.band = {20.0f, 60.0f}, .panelTop = 70.0f, .titleY = 30.0f};
  t.help = {.headingX = 100.0f, .bodyX = 120.0f, .textWidth = 10.0f, .rows = {}};
  // Filled up to the constant, so the list keeps one y for each help line; row 3 is at 160.
  for (size_t row = 0; row < kHelpLineCount; ++row) {
    t.help.rows.push_back(100.0f + 20.0f * static_cast<float>(row));
  }
  t.extras.columnX = {50.0f, 60.0f, 700.0f, 710.0f, 690.0f};
  for (size_t row = 0; row < kExtrasRowCount; ++row) {
    t.extras.rows.push_back(100.0f + 10.0f * static_cast<float>(row));
  }
  t.extras.columnFitWidth = 300.0f;
  // The text itself tells page and line: the second line of page 2 is B2.
  for (size_t line = 0; line < kExtrasLinesPerPage; ++line) {
    t.extras.page1Lines.push_back(fmt::format("A{}", line + 1));
    t.extras.page2Lines.push_back(fmt::format("B{}", line + 1));
  }
  return t;
}

namespace {

// Every string id shows its number, except the ones the tests draw letter by letter.
StringTables TestStrings() {
  StringTables tables;
  // The bound is included, so an entry's index equals its id up to kLastStringId itself. The
  // replacements below index the table and need it filled first.
  for (uint32_t id = 0; id <= kLastStringId; ++id) {
    tables.defaultTable.push_back(fmt::format("{}", id));
  }
  tables.defaultTable[90] = "TA";
  tables.defaultTable[91] = "YA";
  tables.fallback = "?";
  return tables;
}

}  // namespace

void FrontEndTest::SetUp() {
  SetFrontEndTuning(TestFrontEndTuning());
  SetStringTables(TestStrings());
  SetLanguage(1);
  // The menu and the title timer belong to the whole program, so without this a test would start
  // where the one before it stopped.
  GetMenu() = Menu{};
  TitleTimer = 0.0f;
  CoreTest::SetUp();
}

void FrontEndTest::Tap(uint32_t pad, uint16_t buttons) {
  pads_->Press(pad, buttons);
  Frame();
  pads_->pads[pad].buttons = 0;
  Frame();
}

void FrontEndTest::PassTitleScreen() {
  // The limit of 100 turns a title that never ends into a failed test instead of a hang. The
  // assertion below leaves only this helper, so a caller runs on after a failure.
  for (int frame = 0; frame < 100 && GetMenu().painter == &DrawTitleScreen; ++frame) {
    Frame();
  }
  ASSERT_EQ(GetMenuId(), kMenuMain);
}

RecordingGraphicsSystem* DrawingTest::system_ = nullptr;

void DrawingTest::SetUpTestSuite() {
  // One device for the program, kept to the end like the title's own.
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler keep;
#endif
  // Nothing here deletes it. The scoped disabler above lasts until the function returns, so the
  // leak check also passes over what the calls below allocate on this thread.
  system_ = new RecordingGraphicsSystem;
  kiln::gpu::SetActiveGraphicsSystem(system_);
  RenderResourceData data;
  data.mode.refresh50 = 50.0f;
  data.mode.refresh60 = 60.0f;
  data.mode.widthHD = 1280.0f;
  data.mode.heightHD = 720.0f;
  data.shaders = {"pixel", "scene", "particle-composite", "glow-composite"};
  // Tiny textures under the build tree, where the tests run. Test programs run side by
  // side and share the folder, so each file is written aside and renamed into place: a
  // reader never sees one half written.
  const std::filesystem::path folder =
      kiln::filesystem::GetExecutableFolder() / "game_frontend_textures";
  std::filesystem::create_directories(folder);
  const std::vector<uint8_t> rgba(2 * 2 * 4, 0xFF);
  for (int i = 0; i < kTextureCount; ++i) {
    data.textureFiles[i] = fmt::format("t{:02}.png", i);
    // The process id in the name, as in t00.png.1234, keeps two programs from writing one file. It
    // stays in the same folder because a rename cannot cross file systems.
    const std::filesystem::path aside =
        folder / fmt::format("{}.{}", data.textureFiles[i], ::getpid());
    std::string error;
    ASSERT_TRUE(kiln::gpu::WritePngFile(aside, 2, 2, rgba, &error)) << error;
    std::filesystem::rename(aside, folder / data.textureFiles[i]);
  }
  // A failure returns from here, so batch buffers are made only once the resources are in place.
  ASSERT_TRUE(InitRenderResources(data, VideoModeInfo{}, folder));
  CreateBatchBuffers(GetDevice());
}

void DrawingTest::SetUp() {
  FrontEndTest::SetUp();
  SetViewTuning({1.0f / 1280.0f, 1.0f / 720.0f, 1.0f, 0.5f, 0.25f, 0.25f, 0.125f});
  InstallTestFont();
  ResetBatches();
  UseSceneShaders();
  QuadBatchBeginSlot(FrontEndBatch());
  // Cleared last, so that anything the setup itself drew or logged is gone and a test counts draws
  // from zero.
  system_->device->draws.clear();
  system_->device->events.clear();
}

const Vertex2D* DrawingTest::Vertices() const {
  return FrontEndBatch().base;
}

int32_t DrawingTest::VertexCount() const {
  return FrontEndBatch().count;
}

}  // namespace starvane::testing

// The options: their screens driven by pads, the option items and their labels, the save
// on leaving with its wait and retry, and the painters of the options family.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/core/control_settings.h"
#include "game/core/game_flow_state.h"
#include "game/core/strings.h"
#include "game/display/quad_batch.h"
#include "game/display/text.h"
#include "game/frontend/front_end_drawing.h"
#include "game/frontend/front_end_list.h"
#include "game/frontend/in_game_screens.h"
#include "game/frontend/options_menu.h"
#include "game/frontend/screens.h"
#include "game/online/live_pump.h"
#include "game/online/live_task.h"
#include "game/online/profile_tasks.h"
#include "tests/game_frontend/front_end_fixture.h"

namespace starvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr uint16_t kPadLeft = kiln::input::kButtonDpadLeft;
constexpr uint16_t kPadRight = kiln::input::kButtonDpadRight;

// Settings, save status and the task queue live outside the fixture, so they are reset here; each
// test then begins on the main menu with an empty queue and no recorded calls.
class OptionsTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    for (int32_t i = 0; i < 4; ++i) {
      ResetControlSettings(i);
    }
    GetProfileWriteStatus() = ProfileWriteStatus{};
    PassTitleScreen();
    // Cleared after the title screen, so a task queued on the way in cannot be taken for one of
    // the test's own.
    GetPendingTasks() = PendingTasks{};
    ClearCalls();
  }
  void TearDown() override {
    GetPendingTasks() = PendingTasks{};
    FrontEndTest::TearDown();
  }
  int32_t Cursor() const { return GetMenu().cursors[GetMenuId()]; }
  // From the main menu's last entry used, down to Options and in.
  void OpenOptions(uint32_t pad) {
    // Entry 3 is Options. ShowMainMenu keeps the stored cursor, so one A from the given pad goes
    // in and makes that pad the claimed one.
    GetMenu().cursors[kMenuMain] = 3;
    ShowMainMenu(0);
    Tap(pad, kPadA);
    ASSERT_EQ(GetMenuId(), kMenuOptions);
  }
  static int PendingSaves() {
    int count = 0;
    for (const LiveTask* task = GetPendingTasks().head.get(); task != nullptr;
         task = task->next.get()) {
      count += dynamic_cast<const WriteControlsTask*>(task) != nullptr ? 1 : 0;
    }
    return count;
  }
};

TEST_F(OptionsTest, SubScreensOpenOnTheirRuleAndLeaveWithoutASaveWhenNothingChanged) {
  OpenOptions(1);
  EXPECT_EQ(GetMenu().painter, &DrawOptionsFrontEnd);
  EXPECT_EQ(GetGameFlowState().claimedController, 1) << "the front end claims the pad";
  EXPECT_EQ(Cursor(), 0);

  Tap(1, kPadDown);
  Tap(1, kPadA);  // Controls
  EXPECT_EQ(GetMenu().painter, &DrawControlOptions);
  EXPECT_EQ(Cursor(), 3) << "control options open on Done";
  ClearCalls();
  Tap(1, kPadA);  // Done is also the back action
  EXPECT_EQ(GetMenuId(), kMenuOptions);
  EXPECT_EQ(Cursor(), 1) << "the options keep their entry";
  EXPECT_THAT(Calls(), ElementsAre("PlayPrimaryCue(26)"));

  Tap(1, kPadUp);
  Tap(1, kPadA);  // Help
  EXPECT_EQ(GetMenu().painter, &DrawHelpPage);
  Tap(1, kPadB);
  EXPECT_EQ(GetMenuId(), kMenuOptions);

  // Extras: page 1's item opens page 2, page 2's back returns to page 1, its item leaves.
  ShowExtrasPage(nullptr);
  ClearCalls();
  Tap(1, kPadA);
  EXPECT_EQ(GetMenu().painter, &DrawExtrasPage2);
  Tap(1, kPadB);
  EXPECT_EQ(GetMenu().painter, &DrawExtrasPage1);
  Tap(1, kPadA);
  Tap(1, kPadA);
  EXPECT_EQ(GetMenuId(), kMenuOptions);
  // In order: page 1's item, B on page 2, page 1's item again, page 2's item. The last one leaves,
  // yet sounds as a select, since it is not page 2's back action.
  EXPECT_THAT(Calls(), ElementsAre("PlayPrimaryCue(27)", "PlayPrimaryCue(26)", "PlayPrimaryCue(27)",
                                   "PlayPrimaryCue(27)"));

  ClearCalls();
  Tap(1, kPadB);  // leave, nothing changed
  EXPECT_EQ(GetMenuId(), kMenuMain);
  EXPECT_EQ(Cursor(), 3) << "the main menu keeps its cursor";
  EXPECT_EQ(PendingSaves(), 0);
  EXPECT_THAT(Calls(), ElementsAre("PlayPrimaryCue(26)"));

  // The value-initialised input names no pad, so there is no controller whose settings could be
  // opened.
  MenuInput nobody{};
  EnterOptionsMenu(&nobody);
  EXPECT_EQ(GetMenuId(), kMenuMain) << "no controller, no options";
}

TEST_F(OptionsTest, AChangeIsSavedOnLeavingWithAWaitAndARetry) {
  // Pad 2 keeps the settings being changed apart from those of controller 0, which are checked to
  // stay at 1.0.
  OpenOptions(2);
  Tap(2, kPadDown);
  Tap(2, kPadDown);
  Tap(2, kPadA);  // Sound
  ClearCalls();
  Tap(2, kPadLeft);  // effects volume down a step
  EXPECT_FLOAT_EQ(GetControlSettings(2)->effectsVolume, 0.9f);
  EXPECT_EQ(GetControlSettings(0)->effectsVolume, 1.0f) << "only the claimed pad's settings";
  // NavigateMenu runs an option item without a cue, so this one comes from the volume handler
  // itself.
  EXPECT_THAT(Calls(), ElementsAre("PlayPrimaryCue(27)"));
  Tap(2, kPadB);
  Tap(2, kPadB);  // leave the options
  EXPECT_EQ(GetMenu().painter, &DrawSaveWait);
  ASSERT_EQ(PendingSaves(), 1);
  EXPECT_EQ(dynamic_cast<const WriteControlsTask*>(GetPendingTasks().head.get())->userIndex, 2);
  for (uint16_t button : {kPadA, kPadB, kPadStart}) {
    Tap(2, button);
    EXPECT_EQ(GetMenu().inputHandler, &SaveWaitInput) << "no input leaves while work waits";
  }

  GetPendingTasks() = PendingTasks{};
  // An empty queue ends the wait, and this flag then decides: set, the screen offers two items,
  // the first a retry; clear, the next frame leaves for the main menu.
  GetProfileWriteStatus().controlsSaveFailed = 1;
  Frame();
  ASSERT_EQ(GetMenu().itemCount, 2);
  EXPECT_EQ(GetMenu().painter, &DrawSaveWait);
  EXPECT_EQ(GetMenu().backHandler, &ReturnToMainMenu);
  Tap(2, kPadA);  // Retry
  EXPECT_EQ(PendingSaves(), 1);
  EXPECT_EQ(GetProfileWriteStatus().controlsSaveFailed, 0) << "a new save clears the failure";
  EXPECT_EQ(GetMenu().inputHandler, &SaveWaitInput);

  // The retry cleared the failure flag, so an empty queue is now enough to leave without a button.
  GetPendingTasks() = PendingTasks{};
  Frame();
  EXPECT_EQ(GetMenuId(), kMenuMain);
  EXPECT_EQ(Cursor(), 3);
}

TEST_F(OptionsTest, InAGameTheGameKeepsItsControllerAndLeavingReturnsToThePause) {
  Tap(0, kPadA);  // Play
  Tap(0, kPadA);  // the first mode
  Tap(0, kPadStart);
  ASSERT_EQ(GetGameFlowState().gameState, GameState::Paused);
  Tap(0, kPadDown);
  Tap(0, kPadA);  // Options
  EXPECT_EQ(GetMenu().painter, &DrawOptionsInGame);
  EXPECT_EQ(GetGameFlowState().claimedController, 0);
  Tap(0, kPadB);
  EXPECT_EQ(GetMenuId(), kMenuPause);
  EXPECT_EQ(Cursor(), 1) << "back from the options keeps the entry";
  EXPECT_EQ(PendingSaves(), 0);

  Tap(0, kPadA);
  // Marks a change by hand; leaving then has to queue a save although no option was touched.
  SettingsChanged() = 1;
  Tap(0, kPadB);
  EXPECT_EQ(PendingSaves(), 1);
  GetPendingTasks() = PendingTasks{};
  Frame();
  EXPECT_EQ(GetMenuId(), kMenuPause) << "a save from a game returns to the pause";
}

TEST_F(OptionsTest, TogglesMoveOnlyTowardsTheOtherState) {
  struct Case {
    uint32_t bits;
    uint32_t pressed;
    uint32_t expected;
    int cues;
  } const cases[] = {
      {0x02, kMenuLeft, 0x00, 1},   // left clears a set bit
      {0x00, kMenuRight, 0x02, 1},  // right sets a clear one
      {0x00, kMenuLeft, 0x00, 0},   // already off: silent and unmarked
      {0x02, kMenuRight, 0x02, 0},
      {0x02, kMenuLeft | kMenuRight, 0x02, 2},  // cleared and set again
      {0x00, kMenuLeft | kMenuRight, 0x02, 1},
      {0x07, kMenuA, 0x07, 0},  // select does nothing
  };
  GetGameFlowState().claimedController = 7;  // taken as the last controller
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bits << " " << c.pressed);
    // 0x05 turns on the two bits around the tested 0x02. For bits 0x02 the handler starts from
    // 0x07, and left must give 0x05.
    GetControlSettings(3)->schemeBits = c.bits | 0x05;
    SettingsChanged() = 0;
    ClearCalls();
    MenuInput input{3, 0, c.pressed};
    ToggleAimOption(&input);
    EXPECT_EQ(GetControlSettings(3)->schemeBits, c.expected | 0x05) << "other bits stay";
    EXPECT_EQ(static_cast<int>(Calls().size()), c.cues);
    // Marked whenever a cue sounded: left and right together from 0x02 end where they began but
    // still count as a change.
    EXPECT_EQ(SettingsChanged(), c.cues > 0 ? 1 : 0);
  }
}

TEST_F(OptionsTest, VolumesStepWithinTheirLimits) {
  // At 1 or more the volume becomes the front end's cap (0.9375 in these tests).
  const float kCap = GetFrontEndTuning().fadeCap;
  struct Case {
    float volume;
    // Left is applied before right: from 1.0 both together go to 0.9 and back to the limit, which
    // stores the cap, with two cues.
    uint32_t pressed;
    float expected;
    int cues;
    // Kept apart from cues, because a step against a limit is silent and yet marks the settings:
    // left at 0.0 gives no cue but 1 here.
    uint8_t changed;
  } const cases[] = {
      {0.5f, kMenuLeft, 0.4f, 1, 1},  {0.5f, kMenuRight, 0.6f, 1, 1},
      {0.05f, kMenuLeft, 0.0f, 1, 1}, {0.95f, kMenuRight, kCap, 1, 1},
      {0.0f, kMenuLeft, 0.0f, 0, 1},  // at a limit: marked, silent
      {1.0f, kMenuRight, kCap, 0, 1}, {1.0f, kMenuLeft | kMenuRight, kCap, 2, 1},
      {0.5f, kMenuA, 0.5f, 0, 0},
  };
  GetGameFlowState().claimedController = -1;  // taken as the first controller
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.volume << " " << c.pressed);
    GetControlSettings(0)->musicVolume = c.volume;
    SettingsChanged() = 0;
    ClearCalls();
    MenuInput input{0, 0, c.pressed};
    AdjustMusicVolume(&input);
    EXPECT_NEAR(GetControlSettings(0)->musicVolume, c.expected, 1e-6f);
    EXPECT_EQ(static_cast<int>(Calls().size()), c.cues);
    EXPECT_EQ(SettingsChanged(), c.changed);
  }
  EXPECT_EQ(GetControlSettings(0)->effectsVolume, 1.0f);
}

TEST_F(OptionsTest, LabelsShowTheValueAndFitTheirBuffer) {
  GetGameFlowState().claimedController = 1;
  ControlSettings& settings = *GetControlSettings(1);
  char buffer[64];
  // The test strings show their ids. A stored volume shows as it is, outside 0..1 too.
  struct Case {
    float volume;
    // The left arrow needs a shown percentage above 0 and the right arrow one below 100. Both go
    // by the rounded figure: 0.004 shows 0% and no left arrow.
    const char* expected;
  } const volumes[] = {
      {0.0f, "15:  0% >"},           {0.01f, "15:  < 1% >"},
      {0.99f, "15:  < 99% >"},       {1.0f, "15:  < 100%"},
      {0.004f, "15:  0% >"},         {1.5f, "15:  < 150%"},
      {5.0f, "15:  < 500%"},         {-0.25f, "15:  -24% >"},
      {1e30f, "15:  < 2147483647%"}, {-1e30f, "15:  -2147483648% >"},
      {NAN, "15:  -2147483648% >"},
  };
  // The rows fit volume * 100 plus a half, cut towards zero: 0.99 gives 99.5 and shows 99, -0.25
  // gives -24.5 and shows -24. Figures too large end at the 32-bit limits, and NaN shows the
  // lowest one.
  for (const Case& c : volumes) {
    settings.effectsVolume = c.volume;
    EffectsVolumeLabel(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.expected);
  }
  settings.musicVolume = 0.5f;
  MusicVolumeLabel(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "14:  < 50% >");

  // 0x04 is the bomb option's bit and leaves the move option's clear. A set bit shows the left
  // arrow and a clear one the right, matching the direction that would change it.
  settings.schemeBits = 0x04;
  MoveOptionLabel(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "20:  16 >");
  BombOptionLabel(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "22:  < 19");

  std::memset(buffer, 'x', sizeof buffer);
  // Size 5 leaves room for four characters and the terminator at index 4, so the x at index 5
  // shows that nothing is written past the size.
  BombOptionLabel(buffer, 5);
  EXPECT_STREQ(buffer, "22: ") << "cut to the size, always terminated";
  EXPECT_EQ(buffer[5], 'x');
  BombOptionLabel(buffer, 1);
  EXPECT_STREQ(buffer, "");
}

// Checks the painters by vertex count: the expected number is the sum of the bands and texts
// measured one by one. Positions, colours and drawing order are not compared.
class OptionsDrawingTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    GetGameFlowState().gameState = GameState::FrontEnd;
    GetProfileWriteStatus() = ProfileWriteStatus{};
  }
  void TearDown() override {
    GetPendingTasks() = PendingTasks{};
    DrawingTest::TearDown();
  }
  void Restart() {
    // The batch gathers vertices until emptied, so without this a count would include the previous
    // paint.
    QuadBatchEmpty(FrontEndBatch());
    QuadBatchBeginSlot(FrontEndBatch());
  }
  int32_t Painted(void (*painter)()) {
    Restart();
    painter();
    return VertexCount();
  }
  int32_t TextVertices(const std::string& text) {
    Restart();
    // The text goes in as an argument, so a brace in it is not read as part of a format.
    DrawTextfLeft(0, 0, 10, 10, Colour{}, "{}", text);
    return VertexCount();
  }
  static constexpr int32_t kBand = 12;
};

TEST_F(OptionsDrawingTest, HelpShowsTheStepsOfTheModeBeingPlayed) {
  StringTables strings;
  for (uint32_t id = 0; id <= kLastStringId; ++id) {
    strings.defaultTable.push_back(fmt::format("{}", id));
  }
  for (uint32_t id : {70u, 71u, 72u}) {
    // The step lines become a bare placeholder, so just the formatted number is left to measure.
    strings.defaultTable[id] = "%s";
  }
  SetStringTables(strings);
  struct Case {
    GameState state;
    // Matters only in a game: the front-end case has mode 1 too but expects the steps that mode 0
    // gives.
    uint8_t mode;
    std::vector<int64_t> steps;
    uint32_t lastString;
  } const cases[] = {
      {GameState::FrontEnd, 1, {10000, 75000, 100000}, 76},
      {GameState::Paused, 0, {10000, 75000, 100000}, 76},
      {GameState::Paused, 1, {2500, 20000, 25000}, 72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastString);
    GameFlowState& flow = GetGameFlowState();
    flow.gameState = c.state;
    flow.gameMode = c.mode;
    int32_t expected = 2 * kBand + TextVertices("31");
    for (uint32_t id = 64; id <= c.lastString; ++id) {
      // Ids 70 to 72 pick their step by offset: 71 takes steps[1], which is 75000 in the first
      // case.
      expected += id >= 70 && id <= 72 ? TextVertices(FormatNumber(c.steps[id - 70]))
                                       : TextVertices(std::to_string(id));
    }
    EXPECT_EQ(Painted(&DrawHelpPage), expected);
  }
}

TEST_F(OptionsDrawingTest, ExtrasPagesDrawTheirBlocks) {
  int32_t page1 = 2 * kBand + TextVertices("TA");  // the title screen's line
  for (uint32_t id : {58, 59, 60, 61, 62, 63}) {
    page1 += TextVertices(std::to_string(id));
  }
  int32_t page2 = 2 * kBand + TextVertices("100");
  for (uint32_t id : {93, 94, 95, 96, 97, 98, 99}) {
    page2 += TextVertices(std::to_string(id));
  }
  for (int line = 1; line <= 13; ++line) {
    page1 += TextVertices(fmt::format("A{}", line));
    page2 += TextVertices(fmt::format("B{}", line));
  }
  EXPECT_EQ(Painted(&DrawExtrasPage1), page1);
  EXPECT_EQ(Painted(&DrawExtrasPage2), page2);
}

TEST_F(OptionsDrawingTest, OptionScreensKeepTheGameBehindThemAndTheSaveWaitFollowsTheQueue) {
  const int32_t title = kBand + TextVertices("5");
  // Each background is measured in the state it belongs to: the main menu in the front end, the
  // pause menu in a paused game.
  const int32_t mainMenu = Painted(&DrawMainMenu);
  GetGameFlowState().gameState = GameState::Paused;
  const int32_t pause = Painted(&DrawPauseMenu);
  EXPECT_EQ(Painted(&DrawOptionsInGame), pause + title);
  EXPECT_EQ(Painted(&DrawSoundOptions), pause + kBand + TextVertices("56"));

  const int32_t wait = kBand + TextVertices("109");
  const int32_t failure = kBand + TextVertices("112") + TextVertices("113") + TextVertices("114");
  struct Case {
    GameState state;
    // A pending task wins over a failure: the first case has both and expects the waiting text.
    bool pending;
    uint8_t failed;
    int32_t expected;
  } const cases[] = {
      {GameState::Paused, true, 1, pause + wait},
      {GameState::Paused, false, 1, pause + failure},
      {GameState::FrontEnd, true, 0, mainMenu + wait},
      {GameState::FrontEnd, false, 0, mainMenu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pending << " " << int(c.failed));
    GetGameFlowState().gameState = c.state;
    GetPendingTasks() = PendingTasks{};
    if (c.pending) {
      // A plain LiveTask is enough: the wait follows the whole queue, not just saves.
      AppendLiveTask(std::make_unique<LiveTask>());
    }
    GetProfileWriteStatus().controlsSaveFailed = c.failed;
    EXPECT_EQ(Painted(&DrawSaveWait), c.expected);
  }
  GetGameFlowState().gameState = GameState::FrontEnd;
  EXPECT_EQ(Painted(&DrawOptionsFrontEnd), title + mainMenu);
  EXPECT_EQ(Painted(&DrawControlOptions), kBand + TextVertices("55") + mainMenu);
}

}  // namespace
}  // namespace starvane::testing

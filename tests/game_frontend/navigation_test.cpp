// List navigation, the item limit and the front-end timer's step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "game/core/game_flow_state.h"
#include "game/frontend/menu.h"
#include "tests/game_frontend/front_end_fixture.h"

namespace starvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Every N instantiates a function with its own address, so the record shows which item ran.
template <int N>
void Item(MenuInput* /*input*/) {
  Record(fmt::format("item {}", N));
}
void Back(MenuInput* /*input*/) {
  Record("back");
}
void Custom(MenuInput* input) {
  Record(fmt::format("custom {:#x}", input->pressed));
}

// BuildScreen indexes this table by item, so a Screen may ask for at most five items.
constexpr MenuHandler kItems[] = {&Item<0>, &Item<1>, &Item<2>, &Item<3>, &Item<4>};

// One menu to build, with defaults for three items and a back handler. An index of -1 matches no
// item, as items count from 0.
struct Screen {
  int32_t count = 3;
  int32_t cursor = 0;
  bool withBack = true;
  int32_t optionItem = -1;  // this item is an option item
  int32_t backItem = -1;    // this item's handler is the back handler
  int32_t silentItem = -1;  // this item has no handler
};

void BuildScreen(const Screen& s) {
  BeginScreen(kMenuModeSelect, nullptr, s.withBack ? &Back : nullptr, nullptr);
  for (int32_t i = 0; i < s.count; ++i) {
    MenuHandler handler = kItems[i];
    if (i == s.backItem) {
      handler = &Back;
    } else if (i == s.silentItem) {
      handler = nullptr;
    }
    // Labels start at 1, which keeps 0 as the mark of a cleared slot for the test that looks past
    // itemCount.
    AddMenuItem(static_cast<uint32_t>(i + 1), handler, nullptr, i == s.optionItem ? 1 : 0);
  }
  // Set last and without a range check, so the stale cursors of 3 and 7 on three items reach
  // NavigateMenu as they are.
  GetMenu().cursors[kMenuModeSelect] = s.cursor;
}

using NavigationTest = FrontEndTest;

// The cases pin an order: up, then down, then selecting, which wins over back. With three items
// and the cursor on 1, up and down together go 1, 0, 1 with two cues. With two items there is no
// wrapping, so from 0 the up is ignored and the down gives 1 with one cue.
TEST_F(NavigationTest, MovesSelectsAndGoesBack) {
  const std::string move = "PlayPrimaryCue(25)";
  struct Case {
    const char* name;
    Screen screen;
    uint32_t pressed;
    int32_t cursor;
    // Cues and handlers share one record, so this also fixes that the cue comes before the handler
    // runs.
    std::vector<std::string> calls;
  } const cases[] = {
      {"one item: up stays, silent", {.count = 1}, kMenuUp, 0, {}},
      {"one item: down stays, silent", {.count = 1}, kMenuDown, 0, {}},
      {"two items: up on the first does nothing", {.count = 2}, kMenuUp, 0, {}},
      {"two items: down on the second does nothing", {.count = 2, .cursor = 1}, kMenuDown, 1, {}},
      {"two items: up from the second", {.count = 2, .cursor = 1}, kMenuUp, 0, {move}},
      {"two items: down from the first", {.count = 2}, kMenuDown, 1, {move}},
      {"two items: both from the first", {.count = 2}, kMenuUp | kMenuDown, 1, {move}},
      {"three items: up wraps to the last", {.count = 3}, kMenuUp, 2, {move}},
      {"three items: down wraps to the first", {.count = 3, .cursor = 2}, kMenuDown, 0, {move}},
      {"three items: both stay, two sounds",
       {.count = 3, .cursor = 1},
       kMenuUp | kMenuDown,
       1,
       {move, move}},
      {"five items: up wraps", {.count = 5}, kMenuUp, 4, {move}},
      {"five items: down", {.count = 5, .cursor = 2}, kMenuDown, 3, {move}},
      {"five items: down wraps", {.count = 5, .cursor = 4}, kMenuDown, 0, {move}},
      {"A selects", {.count = 3, .cursor = 1}, kMenuA, 1, {"PlayPrimaryCue(27)", "item 1"}},
      {"START selects", {.count = 3}, kMenuStart, 0, {"PlayPrimaryCue(27)", "item 0"}},
      {"select after a move takes the new item",
       {.count = 3},
       kMenuDown | kMenuA,
       1,
       {move, "PlayPrimaryCue(27)", "item 1"}},
      {"the back entry sounds as back",
       {.count = 3, .cursor = 2, .backItem = 2},
       kMenuA,
       2,
       {"PlayPrimaryCue(26)", "back"}},
      {"back", {.count = 3}, kMenuBack, 0, {"PlayPrimaryCue(26)", "back"}},
      {"select wins over back",
       {.count = 3},
       kMenuA | kMenuBack,
       0,
       {"PlayPrimaryCue(27)", "item 0"}},
      {"back without a back handler is silent", {.count = 3, .withBack = false}, kMenuBack, 0, {}},
      {"an item without a handler is silent", {.count = 3, .silentItem = 0}, kMenuA, 0, {}},
      {"left and right on a plain item do nothing", {.count = 3}, kMenuLeft | kMenuRight, 0, {}},
      {"left on an option item runs it silently",
       {.count = 3, .optionItem = 0},
       kMenuLeft,
       0,
       {"item 0"}},
      {"right on an option item runs it silently",
       {.count = 3, .optionItem = 0},
       kMenuRight,
       0,
       {"item 0"}},
      {"select on an option item runs it silently",
       {.count = 3, .optionItem = 0},
       kMenuA,
       0,
       {"item 0"}},
      {"a stale cursor goes to the first item", {.count = 3, .cursor = 7}, 0, 0, {}},
      {"a stale cursor moves from the first item", {.count = 3, .cursor = 3}, kMenuDown, 1, {move}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildScreen(c.screen);
    ClearCalls();
    MenuInput input{.controller = 0, .held = c.pressed, .pressed = c.pressed};
    NavigateMenu(&input);
    // For a stale cursor with no button this shows the correction being written back: 7 becomes 0.
    EXPECT_EQ(GetMenu().cursors[kMenuModeSelect], c.cursor);
    EXPECT_THAT(Calls(), ElementsAreArray(c.calls));
  }
}

TEST_F(NavigationTest, DropsTheSeventeenthItem) {
  BeginScreen(kMenuSubScreen, nullptr, nullptr, nullptr);
  for (uint32_t i = 0; i < 17; ++i) {
    AddMenuItem(i + 1, &Item<0>, nullptr, 0);
  }
  // The item labelled 17 must be neither counted nor written over the last slot, which keeps label
  // 16.
  EXPECT_EQ(GetMenu().itemCount, kMenuItemLimit);
  EXPECT_EQ(GetMenu().items[15].label, 16u);
}

TEST_F(NavigationTest, ABuilderKeepsOnlyTheRememberedCursors) {
  // Leaves a label in slot 1, a gap in slot 2 and a cursor of 3 behind; the one-item main menu
  // built next must clear the first two and keep the third.
  BuildScreen({.count = 5, .cursor = 3, .optionItem = 1});
  GetMenu().items[2].gapBefore = 5.0f;
  GetMenu().cursors[kMenuPause] = 2;
  BeginScreen(kMenuMain, nullptr, nullptr, &Custom);
  AddMenuItem(9, &Item<4>, nullptr, 0);
  const Menu& menu = GetMenu();
  EXPECT_EQ(menu.itemCount, 1);
  EXPECT_EQ(menu.items[1].label, 0u);
  EXPECT_EQ(menu.items[2].gapBefore, 0.0f);
  EXPECT_EQ(menu.backHandler, nullptr);
  EXPECT_EQ(menu.inputHandler, &Custom);
  EXPECT_EQ(menu.top, TestFrontEndTuning().listTop);
  EXPECT_EQ(menu.cursors[kMenuModeSelect], 3);
  EXPECT_EQ(menu.cursors[kMenuPause], 2);
}

TEST_F(NavigationTest, UpdateRunsTheCustomHandlerOrTheListAndStepsTheTimer) {
  GameFlowState& flow = GetGameFlowState();
  MenuInput input{.controller = 0, .held = kMenuDown, .pressed = kMenuDown};

  BuildScreen({.count = 3});
  // Put in after BuildScreen, which passes a null input handler to BeginScreen.
  GetMenu().inputHandler = &Custom;
  ClearCalls();
  flow.frontEndTimer = 0.0f;
  UpdateMenu(&input);
  EXPECT_THAT(Calls(), ElementsAre("custom 0x8")) << "the custom handler replaces navigation";
  EXPECT_EQ(GetMenu().cursors[kMenuModeSelect], 0);

  // Rebuilding removes the custom handler, so the same down press now moves the list from 0 to 1.
  BuildScreen({.count = 3});
  ClearCalls();
  UpdateMenu(&input);
  EXPECT_THAT(Calls(), ElementsAre("PlayPrimaryCue(25)"));
  EXPECT_EQ(GetMenu().cursors[kMenuModeSelect], 1);

  BuildScreen({.count = 0});
  ClearCalls();
  UpdateMenu(&input);
  EXPECT_THAT(Calls(), IsEmpty()) << "an item-less screen is inert";

  // 0.25 a step up to 1.0 exactly, then the cap (0.9375) once the sum would pass 1.0.
  const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 0.9375f, 0.9375f};
  // The timer must step the same way whether a custom handler or the list takes the input.
  for (bool custom : {false, true}) {
    SCOPED_TRACE(custom ? "custom input" : "list");
    BuildScreen({.count = 3});
    GetMenu().inputHandler = custom ? &Custom : nullptr;
    flow.frontEndTimer = 0.0f;
    MenuInput idle;
    for (float value : expected) {
      UpdateMenu(&idle);
      // Exact comparison works because these values are exact in binary. After 1.0 the sum 1.25
      // passes the limit and gives 0.9375; then 1.1875 does too, so the timer settles there.
      EXPECT_EQ(flow.frontEndTimer, value);
    }
  }
}

}  // namespace
}  // namespace starvane::testing

// Packet numbers, muting and disconnection as the console query reports them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "kiln/cvar/cvar.h"
#include "kiln/input/input_system.h"

namespace kiln::input {
namespace {

// A pad source the test sets directly.
class FakeSource final : public PadSource {
 public:
  bool connected[kPadCount] = {true, false, false, false};
  PadState pads[kPadCount];

  // `pad` indexes both arrays unchecked, so this relies on a caller that passes numbers below
  // kPadCount. The state is filled in even for a pad that is not connected.
  bool Read(uint32_t pad, PadState* state) override {
    // The number in `state` is the caller's count; it is put back after the copy, which would
    // replace it with the one in `pads`.
    uint32_t packet = state->packet_number;
    *state = pads[pad];
    state->packet_number = packet;
    return connected[pad];
  }
};

// `input` owns the source, and the raw pointer stays valid as long as the fixture does. `source`
// must be declared first: members are initialised in that order, and `input` is built from it.
struct Fixture {
  FakeSource* source = new FakeSource();
  InputSystem input{std::unique_ptr<PadSource>(source)};
};

TEST(InputSystem, PacketNumberGrowsOnlyWhenControlsChange) {
  Fixture f;
  PadState state;
  ASSERT_TRUE(f.input.GetState(0, &state));
  uint32_t first = state.packet_number;
  ASSERT_TRUE(f.input.GetState(0, &state));
  EXPECT_EQ(state.packet_number, first);

  // Two controls change before the next read, yet the number rises by one: it counts changed
  // states, not changed controls.
  f.source->pads[0].buttons = kButtonA;
  f.source->pads[0].thumb_ly = 1000;
  ASSERT_TRUE(f.input.GetState(0, &state));
  EXPECT_EQ(state.packet_number, first + 1);
  EXPECT_EQ(state.buttons, kButtonA);
  EXPECT_EQ(state.thumb_ly, 1000);
  ASSERT_TRUE(f.input.GetState(0, &state));
  EXPECT_EQ(state.packet_number, first + 1);
}

TEST(InputSystem, MutedPadsReadAtRestButStayConnected) {
  Fixture f;
  bool active = false;
  // The callback holds `active` by reference, so setting it later unmutes the pads without another
  // call.
  f.input.SetActiveCallback([&] { return active; });
  f.source->pads[0].buttons = kButtonStart;
  f.source->pads[0].right_trigger = 200;
  PadState state;
  ASSERT_TRUE(f.input.GetState(0, &state));
  EXPECT_EQ(state.buttons, 0);
  EXPECT_EQ(state.right_trigger, 0);

  active = true;
  ASSERT_TRUE(f.input.GetState(0, &state));
  EXPECT_EQ(state.buttons, kButtonStart);
  EXPECT_EQ(state.right_trigger, 200);
}

TEST(InputSystem, AbsentPadsReportNotConnected) {
  Fixture f;
  // The source copies this button out even though it returns false, so the zero below shows that
  // an absent pad's controls are cleared.
  f.source->pads[1].buttons = kButtonB;
  PadState state;
  EXPECT_FALSE(f.input.GetState(1, &state));
  EXPECT_EQ(state.buttons, 0);
  EXPECT_FALSE(f.input.GetState(4, &state));
  EXPECT_FALSE(f.input.GetState(0xFFFFFFFFu, &state));
}

// The script flag replaces live pads; a broken script gives no input system at all.
TEST(InputSystem, DefaultSystemFollowsTheScriptFlag) {
  // The process id keeps test processes running side by side from sharing the file.
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("pads_" + std::to_string(::getpid()));
  // The temporary stream closes at the end of its statement, so the text is in the file before the
  // system is created from it.
  auto use_script = [&](const char* text) {
    std::ofstream(path) << text;
    EXPECT_TRUE(cvar::SetFlagText("kiln_input_script", path.string(), cvar::ValueSource::kRuntime));
    return CreateDefaultInputSystem(false);
  };

  std::unique_ptr<InputSystem> input = use_script("0 2 Y 0 0.25\n");
  ASSERT_NE(input, nullptr);
  PadState state;
  EXPECT_FALSE(input->GetState(0, &state)) << "no keyboard pad beside a script";
  ASSERT_TRUE(input->GetState(2, &state));
  EXPECT_EQ(state.buttons, kButtonY);
  // 0.25 * 32767 = 8191.75, rounded to 8192.
  EXPECT_EQ(state.thumb_ly, 8192);

  EXPECT_EQ(use_script("0 0 JUMP\n"), nullptr);

  // The flag outlives this test, so it is emptied before the file it names is removed.
  cvar::SetFlagText("kiln_input_script", "", cvar::ValueSource::kRuntime);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace kiln::input

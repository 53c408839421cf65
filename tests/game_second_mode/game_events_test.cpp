// Game events to cues and the engine variable; the looping-sound slots' claim rule, their
// release one update after the last claim, and the level clamps.
#include <gmock/gmock.h>

#include "game/second_mode/game_events.h"
#include "tests/game_second_mode/second_mode_fixture.h"

namespace starvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using GameEventsTest = SecondModeTest;

TEST_F(GameEventsTest, EachEventPlaysItsCueAndTheEngineEventsSetVariable12) {
  const std::vector<std::pair<int32_t, std::string>> table = {
      {2, "cue 46"},  {3, "var 12 = 0"}, {4, "var 12 = 1"}, {5, "cue 40"},  {6, "cue 42"},
      {7, "cue 43"},  {8, "cue 41"},     {9, "cue 44"},     {10, "cue 48"}, {11, "cue 47"},
      {12, "cue 51"}, {13, "cue 39"},    {14, "cue 50"},    {15, "cue 45"}, {16, "cue 59"},
      {17, "cue 60"}, {18, "cue 61"},    {19, "cue 55"},    {20, "cue 58"}, {21, "cue 52"},
      {22, "cue 54"}, {23, "cue 53"},    {24, "cue 56"},    {25, "cue 38"}, {26, "cue 57"},
  };
  for (const auto& [event, call] : table) {
    SoundCalls().clear();
    PlayGameEventSound(event);
    EXPECT_THAT(SoundCalls(), ElementsAre(call)) << "event " << event;
  }
  SoundCalls().clear();
  for (int32_t ignored : {-1, 0, 1, 27, 49, 1000}) {
    PlayGameEventSound(ignored);
  }
  EXPECT_THAT(SoundCalls(), IsEmpty());
}

const OwnerKey kA = 0x1000, kB = 0x2000, kC = 0x3000, kD = 0x4000, kE = 0x5000, kF = 0x6000;

std::vector<OwnerKey> Owners() {
  std::vector<OwnerKey> owners;
  for (const SoundSlot& slot : GetSoundSlots()) {
    owners.push_back(slot.owner);
  }
  return owners;
}

TEST_F(GameEventsTest, AClaimTakesItsOwnSlotThenAFreeOneThenTheFirstStrictlyWeaker) {
  AcquireSoundSlot(kA, 5);
  AcquireSoundSlot(kB, 3);
  AcquireSoundSlot(kA, 1);  // its own slot, even at a lower level
  EXPECT_THAT(Owners(), ElementsAre(kA, kB, 0, 0, 0));
  EXPECT_EQ(GetSoundSlots()[0].level, 1);
  AcquireSoundSlot(kC, 4);
  AcquireSoundSlot(kD, 4);
  AcquireSoundSlot(kE, 2);
  // Full: levels 1, 3, 4, 4, 2. Equal levels cannot displace; the first weaker goes.
  AcquireSoundSlot(kF, 1);
  EXPECT_THAT(Owners(), ElementsAre(kA, kB, kC, kD, kE));
  AcquireSoundSlot(kF, 3);
  EXPECT_THAT(Owners(), ElementsAre(kF, kB, kC, kD, kE));
  EXPECT_EQ(GetSoundSlots()[0].claimed, 1);
}

TEST_F(GameEventsTest, ASlotIsSilencedOnceInTheUpdateAfterItsLastClaim) {
  AcquireSoundSlot(kA, 2);
  UpdateSoundSlots();
  EXPECT_THAT(SoundCalls(), ElementsAre("var 13 = 0.5"));
  SoundCalls().clear();
  AcquireSoundSlot(kA, 2);
  UpdateSoundSlots();  // claimed again: set every frame
  EXPECT_THAT(SoundCalls(), ElementsAre("var 13 = 0.5"));
  SoundCalls().clear();
  UpdateSoundSlots();  // no claim since the last update: freed and silenced
  UpdateSoundSlots();
  EXPECT_THAT(SoundCalls(), ElementsAre("var 13 = 0"));
  EXPECT_THAT(Owners(), ElementsAre(0, 0, 0, 0, 0));
}

TEST_F(GameEventsTest, LevelsAreClampedToTheLowAndHighValues) {
  // Scale 0.25: levels 0 and below give the low value, 4 (exactly 1.0) and above the high.
  AcquireSoundSlot(kA, 0);
  AcquireSoundSlot(kB, -7);
  AcquireSoundSlot(kC, 3);
  AcquireSoundSlot(kD, 4);
  AcquireSoundSlot(kE, 400);
  UpdateSoundSlots();
  EXPECT_THAT(SoundCalls(), ElementsAre("var 13 = -1", "var 14 = -1", "var 15 = 0.75", "var 16 = 2",
                                        "var 17 = 2"));
}

TEST_F(GameEventsTest, ClearingTheSlotsLeavesTheirVariablesAsTheyWere) {
  AcquireSoundSlot(kA, 3);
  UpdateSoundSlots();
  SoundCalls().clear();
  ClearSoundSlots();
  UpdateSoundSlots();
  EXPECT_THAT(SoundCalls(), IsEmpty());
}

}  // namespace
}  // namespace starvane::testing

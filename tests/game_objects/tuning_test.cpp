// The authored tuning binds, and bad entries stop start-up naming them.
#include "game/objects/object_tuning.h"
#include "kiln/xex/xex_builder.h"
#include "tests/game_display/title_data_support.h"
#include "tests/game_objects/objects_fixture.h"

namespace starvane::testing {
namespace {

// Binds a copy of the authored first-mode entries in which `broken` holds a bad value;
// answers the error's message.
std::string BindTuningWithBrokenEntry(const std::string& broken) {
  TitleData authored(BuiltTitleImage());
  kiln::xex::ImageBuilder builder(1, 0x82000000, 0x100000, 0x82020000);
  std::vector<std::string> names = authored.NamesWithPrefix("objects.");
  // The stick entries are copied too, since the binding also reads the dead zone from them.
  for (const std::string& name : authored.NamesWithPrefix("stick.")) {
    names.push_back(name);
  }
  for (const std::string& name : names) {
    if (name == broken) {
      if (name == "objects.kills.multiplier_format") {
        // The last brace is never closed, so this is not a valid format string even though the
        // entry still has the right type.
        builder.AddString(name, "{} X{");
      } else if (name == "objects.ship.outline") {
        builder.AddF32Array(name, std::vector<float>(30, 1.0f));
      } else {
        // Zero is a bad value for the scalar entries broken below, the dead zone and the stop
        // speed, which both have to be positive.
        builder.AddF32(name, 0.0f);
      }
      continue;
    }
    // The copy finds an entry's type by trying the getters in turn. A getter of the wrong type
    // throws before the builder is called, so nothing is added and the next one is tried; the
    // first that fits adds the entry and moves on to the next name.
    try {
      builder.AddString(name, authored.GetString(name));
      continue;
    } catch (const TitleDataError&) {
    }
    try {
      builder.AddF32(name, authored.GetFloat(name));
      continue;
    } catch (const TitleDataError&) {
    }
    try {
      builder.AddS32Array(name, authored.GetInts(name));
      continue;
    } catch (const TitleDataError&) {
    }
    // This last getter stands outside a try block, so an entry that fits none of the types ends
    // the test with an error and is not silently left out.
    builder.AddF32Array(name, authored.GetFloats(name));
  }
  std::vector<uint8_t> image = builder.Build();
  try {
    BindObjectTuning(TitleData(image));
  } catch (const TitleDataError& error) {
    return error.what();
  }
  // This text contains no entry name, so a binding that wrongly succeeds fails the caller's search
  // for the name.
  return "bound without an error";
}

TEST(ObjectTuningData, TheAuthoredDataBindsWithItsPinnedValues) {
  TitleData data(BuiltTitleImage());
  ObjectTuning t = BindObjectTuning(data);
  EXPECT_EQ(t.doubling, 2.0f);
  EXPECT_EQ(t.shatter.midFraction, 0.5f);
  // Twenty-four steps close a full turn, so each one is 15 degrees.
  EXPECT_NEAR(24.0f * t.ship.ringStep * t.ship.ringAngleScale, 6.2831853f, 1e-5f);
  // The two blast steps are pinned as reciprocals, 1/700 here and 1/500 for the spray.
  EXPECT_NEAR(t.blast.ringStep * 700.0f, 1.0f, 1e-6f);
  EXPECT_NEAR(t.blast.sprayStep * 500.0f, 1.0f, 1e-6f);
  EXPECT_GT(t.ship.deadZone, 0.0f);
  EXPECT_GT(t.blast.stopSpeed, 0.0);
  ASSERT_EQ(t.kills.thresholdCount, 10);
  // The comparison starts with entries 1 and 2, so entry 0 takes no part in the ordering.
  for (int32_t i = 2; i < 10; ++i) {
    EXPECT_GT(t.kills.thresholds[i], t.kills.thresholds[i - 1]) << i;
  }
  EXPECT_EQ(t.ship.outline.size(), 16u);
  EXPECT_EQ(t.shot.shape.size(), 6u);
}

TEST(ObjectTuningData, ABadEntryIsNamed) {
  const char* entries[] = {"objects.kills.multiplier_format", "stick.dead_zone",
                           "objects.blast.stop_speed", "objects.ship.outline"};
  for (const char* entry : entries) {
    std::string message = BindTuningWithBrokenEntry(entry);
    EXPECT_NE(message.find(entry), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace starvane::testing

// The authored effect data binds, fits the effects' fixed sizes, and bad data is named.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "game/core/title_data.h"
#include "kiln/xex/xex_builder.h"
#include "sound/effects/chorus_effect.h"
#include "sound/effects/echo_effect.h"
#include "sound/effects/long_delay_effect.h"

namespace starvane {
namespace {

const char* const kTables[] = {"echo.",  "spectrum.", "limiter.",    "biquad.",
                               "level.", "chorus.",   "long_delay.", "band_split."};

std::vector<uint8_t> BuiltImage() {
  std::ifstream file(STARVANE_TITLE_IMAGE, std::ios::binary);
  EXPECT_TRUE(file) << STARVANE_TITLE_IMAGE;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// The built image's effect entries, without `dropped` and with `changed` set to `value`.
std::vector<uint8_t> EditedImage(const std::string& dropped, const std::string& changed = "",
                                 float value = 0.0f) {
  const std::vector<uint8_t> bytes = BuiltImage();
  const TitleData built(bytes);
  kiln::xex::ImageBuilder builder(1, 0x82000000, 0x10000, 0x82020000);
  for (const char* table : kTables) {
    for (const std::string& name : built.NamesWithPrefix(table)) {
      if (name != dropped) {
        builder.AddF32(name, name == changed ? value : built.GetFloat(name));
      }
    }
  }
  return builder.Build();
}

TEST(EffectTuningBinding, AuthoredDataBindsAndFitsTheEffects) {
  const std::vector<uint8_t> bytes = BuiltImage();
  const AudioEffectTuning t = BindAudioEffectTuning(TitleData(bytes));
  // The delay limit is reachable within the echo's lines.
  EXPECT_LE(t.echo.delay_scale * t.echo.delay_limit, EchoEffect::kMaxDistance);
  // The long delay starts at the distance its default time asks for.
  EXPECT_EQ(256.0f - t.long_delay.time_to_offset * t.long_delay.delay_default,
            static_cast<float>(LongDelayEffect::kInitialDistance));
  // The chorus sweep stays inside its ring without clamping.
  const ChorusTuning& c = t.chorus;
  EXPECT_LE(c.delay_offset + 2.0f * c.lfo_scale * c.lfo_scale * c.delay_scale,
            static_cast<float>(ChorusEffect::kRingLength - 3));
  EXPECT_EQ(t.coefficient_set.three_band_crossover_default[0],
            t.coefficient_set.four_band_crossover_default[1]);
}

TEST(EffectTuningBinding, BadEntriesAreNamed) {
  const struct {
    std::vector<uint8_t> image;
    const char* message;
  } cases[] = {
      {EditedImage("chorus.phase_step"), "chorus.phase_step"},
      {EditedImage("", "echo.frame_span", 300.0f), "echo.frame_span"},
      {EditedImage("", "long_delay.time_to_offset", -100.0f), "long_delay.time_to_offset"},
      {EditedImage("", "band_split.setting3_max", 0.5f), "band_split.setting3_min"},
  };
  for (const auto& c : cases) {
    try {
      BindAudioEffectTuning(TitleData(c.image));
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const TitleDataError& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message));
    }
  }
}

}  // namespace
}  // namespace starvane

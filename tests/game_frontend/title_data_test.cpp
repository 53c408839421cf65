// The authored front-end data binds; a missing or ill-typed entry is refused by name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/frontend/front_end_tuning.h"
#include "kiln/xex/xex_builder.h"
#include "tests/game_display/title_data_support.h"

namespace starvane::testing {
namespace {

using ::testing::HasSubstr;

TEST(FrontEndTitleData, AuthoredDataBinds) {
  const TitleData data(BuiltTitleImage());
  const FrontEndTuning tuning = BindFrontEndTuning(data);
  EXPECT_EQ(tuning.logo.text, "STARVANE");
  EXPECT_EQ(tuning.logo.secondLine, "Twin-stick arena shooter");
  EXPECT_EQ(tuning.titleScreen.fixedLine, "The Starvane team");
  EXPECT_EQ(tuning.launchPath, "system:\\menu");
  // A skip lands past the threshold, so a second press cannot shorten the screen again.
  EXPECT_GE(tuning.titleScreen.skipTarget, tuning.titleScreen.skipThreshold);
  EXPECT_LT(tuning.titleScreen.skipTarget, tuning.titleScreen.endTime);
  EXPECT_LE(tuning.fadeCap, 1.0f);
}

TEST(FrontEndTitleData, RefusesAMissingOrIllTypedEntryByName) {
  kiln::xex::ImageBuilder empty(1, 0x82000000, 0x100000, 0x82020000);
  kiln::xex::ImageBuilder text(1, 0x82000000, 0x100000, 0x82020000);
  text.AddString("front_end.list_top", "high");
  for (kiln::xex::ImageBuilder* builder : {&empty, &text}) {
    const std::vector<uint8_t> image = builder->Build();
    const TitleData data(image);
    try {
      BindFrontEndTuning(data);
      ADD_FAILURE() << "bound";
    } catch (const TitleDataError& error) {
      EXPECT_THAT(error.what(), HasSubstr("front_end.list_top"));
    }
  }
}

}  // namespace
}  // namespace starvane::testing

// The authored display data binds and covers what the title draws; broken glyph records
// are refused with the record's name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "game/core/title_data.h"
#include "game/display/stroke_font.h"
#include "game/display/text.h"
#include "kiln/xex/xex_builder.h"
#include "tests/game_display/title_data_support.h"

namespace starvane::testing {
namespace {

using ::testing::HasSubstr;

TEST(AuthoredFont, HasARecordForEveryCodeTheTitleNames) {
  const TitleData data(BuiltTitleImage());
  const FontTuning tuning = BindFontTuning(data);
  const std::vector<GlyphStrokes> glyphs = BindGlyphs(data, tuning);
  ASSERT_EQ(glyphs.size(), size_t(kGlyphCount));
  // The set drops duplicates, so it is as large as the list of glyphs only when each code occurs
  // once.
  std::set<uint32_t> codes;
  for (const GlyphStrokes& g : glyphs) {
    codes.insert(g.code);
  }
  EXPECT_EQ(codes.size(), glyphs.size()) << "no record replaces another";
  std::vector<uint32_t> wanted = {' ', 0x0B, 0x8C};
  for (uint32_t c = 'A'; c <= 'Z'; ++c)
    wanted.push_back(c);
  for (uint32_t c = '0'; c <= '9'; ++c)
    wanted.push_back(c);
  for (uint32_t c : std::string_view("!\"#$%&'()*+,-./:;<=>?@[]_"))
    wanted.push_back(c);
  // 0xD7 is left out of the wanted codes, so the font may lack it without failing here.
  for (uint32_t c = 0xC0; c <= 0xDC; ++c) {
    if (c != 0xD7)
      wanted.push_back(c);
  }
  for (uint32_t c : wanted) {
    EXPECT_TRUE(codes.count(c)) << "no glyph for code " << c;
  }
  // The centring of texts relies on the shared constant being one half.
  EXPECT_EQ(tuning.half, 0.5f);
  const NumberTuning numbers = BindNumberTuning(data);
  // Separators are stored signed and glyph codes unsigned. A negative separator would turn into a
  // huge code and be reported as having no glyph.
  for (int32_t separator : numbers.groupSeparators) {
    EXPECT_TRUE(codes.count(uint32_t(separator))) << "separator " << separator << " has no glyph";
  }
}

// An image with 102 one-stroke glyphs, changed by `edit`.
std::vector<uint8_t> GlyphImage(const std::function<void(int, kiln::xex::ImageBuilder&)>& edit) {
  kiln::xex::ImageBuilder builder(1, 0x82000000, 0x100000, 0x82020000);
  builder.AddS32("font.glyph.count", kGlyphCount);
  for (int i = 0; i < kGlyphCount; ++i) {
    const std::string name = "font.glyph." + std::to_string(i) + ".";
    // The edit runs before the defaults are added, and it may add a name that the defaults then
    // add again. The cases count on the entry added first being the one that is read, so this call
    // has to stay ahead of the lines below.
    edit(i, builder);
    // Codes follow the record number, so record 3 has code 0x23 and the last one, 101, has 0x85.
    // The cases below use this to pick a base that exists.
    builder.AddS32(name + "code", 0x20 + i);
    builder.AddF32(name + "width", 1.0f);
    // A stroke is four numbers, its two end points: this one runs from (0, 0) to (0, 1) and so has
    // a length.
    builder.AddF32Array(name + "strokes", {0, 0, 0, 1});
  }
  return builder.Build();
}

TEST(GlyphRecords, BrokenRecordsAreNamed) {
  FontTuning tuning;
  // Strokes must not start left of this value, so the case with x at -0.6 falls just beyond it.
  tuning.endMarker = -0.5f;
  struct Case {
    const char* name;
    std::function<void(int, kiln::xex::ImageBuilder&)> edit;
    const char* message;
  } const cases[] = {
      {"too many strokes",
       [](int i, kiln::xex::ImageBuilder& b) {
         // 0x24 is the code of record 4, which comes before this one, so the base itself is no
         // reason for a refusal.
         if (i == 5)
           b.AddS32("font.glyph.5.base", 0x24);
         if (i == 5)
           b.AddF32Array("font.glyph.5.strokes", std::vector<float>(44, 0.5f));
       },
       "font.glyph.5"},
      {"a stroke of no length",
       [](int i, kiln::xex::ImageBuilder& b) {
         // Both ends are the same point, (0.5, 0.5), and it is the record's first stroke, which
         // the message counts as 0.
         if (i == 7)
           b.AddF32Array("font.glyph.7.strokes", {0.5f, 0.5f, 0.5f, 0.5f});
       },
       "font.glyph.7': stroke 0 has no length"},
      {"a base that comes later",
       [](int i, kiln::xex::ImageBuilder& b) {
         // Record 50 does exist and has this code, but it comes after record 3. A base has to be
         // an earlier record.
         if (i == 3)
           b.AddS32("font.glyph.3.base", 0x20 + 50);
       },
       "font.glyph.3': base"},
      {"a stroke left of the end marker",
       [](int i, kiln::xex::ImageBuilder& b) {
         if (i == 9)
           b.AddF32Array("font.glyph.9.strokes", {-0.6f, 0.0f, 0.0f, 1.0f});
       },
       "font.glyph.9"},
      {"a code beyond one byte",
       [](int i, kiln::xex::ImageBuilder& b) {
         // One byte ends at 255.
         if (i == 2)
           b.AddS32("font.glyph.2.code", 300);
       },
       "font.glyph.2': code 300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> image = GlyphImage(c.edit);
    try {
      BindGlyphs(TitleData(image), tuning);
      // Reached only when nothing was thrown. It marks the test as failed without leaving it, so
      // the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const TitleDataError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

}  // namespace
}  // namespace starvane::testing

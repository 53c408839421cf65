// Measuring, alignment and squeezing of texts, what reaches the font, and FormatNumber.
#include <gtest/gtest.h>

#include <string>

#include "game/core/strings.h"
#include "game/display/font_encoding.h"
#include "game/display/quad_batch.h"
#include "game/display/text.h"
#include "tests/game_display/display_fixture.h"
#include "tests/game_display/test_font.h"

namespace starvane::testing {
namespace {

const Colour kWhite{1, 1, 1, 1};

class TextTest : public DisplayFixture {
 protected:
  void SetUp() override {
    DisplayFixture::SetUp();
    InstallTestFont();
    // Texts are drawn into the front-end batch, which needs an open slot before the first glyph.
    QuadBatchBeginSlot(FrontEndBatch());
  }

  // Glyphs drawn since the slot opened: one stroke, two quads each.
  int32_t Glyphs() const { return FrontEndBatch().count / 8; }
  // x of the n-th glyph's stroke and the glyph's height.
  float GlyphX(int32_t n) const {
    // A glyph takes eight vertices with its core quad first, so glyph n starts at 8 * n. The
    // middle of the first two vertices is the stroke itself, whatever its width.
    const Vertex2D* core = FrontEndBatch().base + 8 * n;
    return (core[0].x + core[1].x) / 2;
  }
  float GlyphHeight(int32_t n) const {
    const Vertex2D* core = FrontEndBatch().base + 8 * n;
    // The core quad reaches 1.0 past the stroke at both ends, so 2.0 comes off.
    return core[2].y - core[0].y - 2.0f;
  }
};

// "AB" measures 1.0 + 0.5 + 1.2 = 2.7.
constexpr float kWidthAB = 2.7f;

TEST_F(TextTest, AlignsAndSqueezesByTheMeasuredWidth) {
  // At size 10 the text is 27 wide. A maximum of 13.5 halves the size to 5, so the centred text
  // starts at 100 - 6.75 = 93.25 and the right-aligned one at 86.5. A maximum of 100 is wider than
  // the text and changes nothing.
  struct Case {
    const char* name;
    void (*draw)();
    float firstX;
    float size;
  } const cases[] = {
      {"centred", [] { DrawTextf(100, 0, 10, 20, kWhite, "AB"); }, 100 - kWidthAB * 10 * 0.5f, 10},
      {"centred, narrower than the maximum", [] { DrawTextfB(100, 0, 10, 20, 100, kWhite, "AB"); },
       100 - kWidthAB * 10 * 0.5f, 10},
      {"centred, twice too wide: half the size",
       [] { DrawTextfB(100, 0, 10, 20, kWidthAB * 5, kWhite, "AB"); }, 100 - kWidthAB * 5 * 0.5f,
       5},
      {"right, squeezed", [] { DrawTextfC(100, 0, 10, 20, kWidthAB * 5, kWhite, "AB"); },
       100 - kWidthAB * 5, 5},
      {"right", [] { DrawTextfD(100, 0, 10, 20, kWhite, "AB"); }, 100 - kWidthAB * 10, 10},
      {"left, squeezed", [] { DrawTextfE(100, 0, 10, 20, kWidthAB * 5, kWhite, "AB"); }, 100, 5},
      {"left", [] { DrawTextfLeft(100, 0, 10, 20, kWhite, "AB"); }, 100, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with an empty batch and a new slot, so its glyphs are numbered from 0.
    QuadBatchEmpty(FrontEndBatch());
    QuadBatchBeginSlot(FrontEndBatch());
    c.draw();
    ASSERT_EQ(Glyphs(), 2);
    EXPECT_NEAR(GlyphX(0), c.firstX, 1e-3f);
    // The second glyph follows after the width and spacing of A, 1.5 times the size actually used:
    // 15 at full size and 7.5 when squeezed.
    EXPECT_NEAR(GlyphX(1), c.firstX + (kWidthA + 0.5f) * c.size, 1e-3f);
    EXPECT_NEAR(GlyphHeight(0), 20.0f, 1e-3f) << "squeezing keeps the height";
  }
}

TEST_F(TextTest, MeasuresWithSpacingButNoneAfterTheLast) {
  EXPECT_FLOAT_EQ(MeasureText("AB"), kWidthAB);
  EXPECT_FLOAT_EQ(MeasureText("A"), kWidthA);
  EXPECT_FLOAT_EQ(MeasureText(""), 0.0f);
  // Style codes take no room but let the letter before them keep its spacing.
  EXPECT_FLOAT_EQ(MeasureText("A\x04"), kWidthA + 0.5f);
}

TEST_F(TextTest, TextFromDataIsShownAsWrittenAndLongTextIsCut) {
  // The text goes in as an argument of the format "{}", so its own marks are not read as a format.
  // All six characters must come out as glyphs.
  DrawTextfLeft(0, 0, 10, 10, kWhite, "{}", "A%sB{}");
  EXPECT_EQ(Glyphs(), 6) << "a percent sign and braces are characters, not a format";
  QuadBatchEmpty(FrontEndBatch());
  QuadBatchBeginSlot(FrontEndBatch());
  DrawTextfLeft(0, 0, 1, 1, kWhite, "{}", std::string(400, 'A'));
  // 400 characters are cut to 255, which still takes 2040 vertices in a single slot.
  EXPECT_EQ(Glyphs(), 255);
  QuadBatchEmpty(FrontEndBatch());
  QuadBatchBeginSlot(FrontEndBatch());
  DrawTextf(0, 0, 10, 10, kWhite, "");
  EXPECT_EQ(Glyphs(), 0);
}

TEST(FontEncoding, MapsUtf8OntoFontCodes) {
  // Some strings are split because a hex escape takes in every hex digit after it: without the
  // break, \x92 and the A behind it would be read as one number. A character without a font code
  // gives one question mark however many bytes it has, as the three-byte case shows.
  struct Case {
    std::string utf8;
    std::string codes;
  } const cases[] = {
      {"PLAY", "PLAY"},
      {"\xC3\x89t\xC3\xA9", "\xC9t\xE9"},  // É t é
      {"\xC5\x92uvre", "\x8Cuvre"},        // Œ
      {"L\xE2\x80\x99"
       "A",
       "L\x92"
       "A"},                     // L’A
      {"\xE2\x82\xAC", "\x80"},  // €
      {"\xE6\x97\xA5", "?"},     // no code
      {"\xC3", "?"},             // cut short
      {"A\xFF"
       "B",
       "A?B"},  // not UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codes);
    char out[16];
    const size_t n = EncodeFontText(c.utf8, out);
    // Compares by the returned length, which counts codes and not bytes of UTF-8.
    EXPECT_EQ(std::string(out, n), c.codes);
  }
  char small[4];
  // A buffer of four holds three codes and the terminating zero; the rest of the text is dropped.
  EXPECT_EQ(EncodeFontText("ABCDEF", small), 3u);
  EXPECT_STREQ(small, "ABC");
}

class FormatNumberTest : public ::testing::Test {
 protected:
  // The separators are looked up by language number from 0, so 3 gives a full stop and 4 the
  // font's own separator code. The last argument is for numbers outside the list, such as 9.
  void SetUp() override { SetNumberTuning({{',', ',', ',', '.', 0x0B, '.', '.'}, ','}); }
};

TEST_F(FormatNumberTest, GroupsDigitsByLanguage) {
  // Groups are counted from the right and the sign is not a digit, so no separator follows it in
  // "-1,234". INT64_MIN is here because its positive value does not fit in an int64_t.
  struct Case {
    int64_t value;
    uint32_t language;
    std::string text;
  } const cases[] = {
      {1234567, 1, "1,234,567"},
      {1234567, 3, "1.234.567"},
      {1234567, 4,
       "1\x0B"
       "234\x0B"
       "567"},
      {1234567, 9, "1,234,567"},
      {999, 1, "999"},
      {1000, 5, "1.000"},
      {0, 1, "0"},
      {-1234, 1, "-1,234"},
      {INT64_MAX, 1, "9,223,372,036,854,775,807"},
      {INT64_MIN, 6, "-9.223.372.036.854.775.808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The separator depends on the current language, so it is set before the number is formatted.
    SetLanguage(c.language);
    EXPECT_EQ(std::string(FormatNumber(c.value)), c.text);
  }
}

TEST_F(FormatNumberTest, ResultsLiveForEightCalls) {
  SetLanguage(1);
  const char* first = FormatNumber(1);
  // With the first call this makes eight, one for each slot. The slots are used in turn, so the
  // test holds from whichever slot it happens to start.
  for (int i = 0; i < 7; ++i) {
    FormatNumber(2);
  }
  EXPECT_STREQ(first, "1");
  FormatNumber(7);
  // The old pointer now shows the new text, so a caller that keeps a result for longer has to copy
  // it.
  EXPECT_STREQ(first, "7") << "the ninth call reuses the first slot";
}

}  // namespace
}  // namespace starvane::testing

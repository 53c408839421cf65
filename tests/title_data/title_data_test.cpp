// Typed lookups of title data, and the errors that name a missing or ill-typed entry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/core/title_data.h"
#include "kiln/xex/xex_builder.h"

namespace starvane {
namespace {

using ::testing::HasSubstr;

// Names share the prefix "ship." except for one, and the array lengths are chosen for the lookups:
// three floats make a colour, six make three points.
std::vector<uint8_t> Image() {
  kiln::xex::ImageBuilder builder(7, 0x82000000, 0x10000, 0x82020000);
  builder.AddF32("ship.speed", 2.5f);
  builder.AddS32("ship.lives", 3);
  builder.AddF32Array("ship.colour", {1.0f, 0.5f, 0.25f});
  builder.AddF32Array("ship.outline", {0, 0, 1, 0, 1, 1});
  builder.AddS32Array("ship.ids", {4, 5});
  builder.AddString("ship.name", "Vane");
  builder.AddStringArray("strings.default", {"", "PRESS START"});
  return builder.Build();
}

TEST(TitleData, TypedLookups) {
  std::vector<uint8_t> bytes = Image();
  TitleData data(bytes);
  EXPECT_EQ(data.title_id(), 7u);
  EXPECT_EQ(data.GetFloat("ship.speed"), 2.5f);
  EXPECT_EQ(data.GetFloat("ship.lives"), 3.0f);  // integers serve as floats
  EXPECT_EQ(data.GetInt("ship.lives"), 3);
  Colour colour = data.GetColour("ship.colour");
  EXPECT_EQ(colour.b, 0.25f);
  // The record has only three numbers, so alpha comes out as 1, fully opaque.
  EXPECT_EQ(colour.a, 1.0f);
  // The 3 counts points, not floats: six floats pair up as (0,0), (1,0), (1,1), so points[2] comes
  // from the last two.
  std::vector<Point2> points = data.GetPoints("ship.outline", 3);
  EXPECT_EQ(points[2].x, 1.0f);
  EXPECT_EQ(points[2].y, 1.0f);
  EXPECT_EQ(data.GetInts("ship.ids"), (std::vector<int32_t>{4, 5}));
  // The same integer record serves both lookups; as floats, each element is converted.
  EXPECT_EQ(data.GetFloats("ship.ids"), (std::vector<float>{4.0f, 5.0f}));
  EXPECT_EQ(data.GetString("ship.name"), "Vane");
  EXPECT_EQ(data.GetStrings("strings.default", 2)[1], "PRESS START");
  EXPECT_EQ(data.NamesWithPrefix("ship.o"), (std::vector<std::string>{"ship.outline"}));
}

TEST(TitleData, ErrorsNameTheEntry) {
  std::vector<uint8_t> bytes = Image();
  TitleData data(bytes);
  // Six floats are too many for a colour, and three cannot be paired into points. The counts 4 and
  // 118 are what the caller asks for, and the message names both the number held and the number
  // wanted.
  struct Case {
    std::function<void()> lookup;
    const char* message;
  } cases[] = {
      {[&] { data.GetFloat("ship.missing"); }, "'ship.missing' is missing"},
      {[&] { data.GetInt("ship.speed"); }, "'ship.speed' is a float, wanted integer"},
      {[&] { data.GetString("ship.lives"); }, "'ship.lives' is a integer, wanted text"},
      {[&] { data.GetFloats("ship.colour", 4); }, "'ship.colour' holds 3 values, not 4"},
      {[&] { data.GetColour("ship.outline"); }, "not a colour"},
      {[&] { data.GetPoints("ship.colour"); }, "'ship.colour' holds 3 values"},
      {[&] { data.GetStrings("strings.default", 118); }, "holds 2 values, not 118"},
  };
  for (const Case& c : cases) {
    try {
      c.lookup();
      // Reached only when the lookup returns normally. Without it, a lookup that stopped throwing
      // would pass unnoticed.
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const TitleDataError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

TEST(TitleData, DamagedImageIsRefused) {
  std::vector<uint8_t> bytes = Image();
  // Byte 1 belongs to the magic number at the start of the header, so the image is refused before
  // any record is looked up.
  bytes[1] = 0;
  // The braces matter: with parentheses, the statement would declare a new variable called bytes
  // instead of constructing from this one.
  EXPECT_THROW(TitleData{bytes}, TitleDataError);
}

}  // namespace
}  // namespace starvane

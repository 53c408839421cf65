// The pack tool's texture step: recipes become PNG files, and a broken recipe is named.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "kiln/gpu/image_file.h"
#include "tests/game_display/display_fixture.h"
#include "tools/pack/pack_step.h"

namespace starvane::testing {
namespace {

using ::testing::HasSubstr;

// Each test gets its own pair of temporary folders, one for the recipes and one for the packed
// files, so nothing written by one test can be found by another.
class TextureStepTest : public ::testing::Test {
 protected:
  bool Pack(const std::string& recipes, std::string* error) {
    std::filesystem::create_directories(data_.path() / "textures");
    // The unnamed stream is destroyed at the end of this statement, which flushes the recipes to
    // disk before PackTextures reads them. Opening it also empties the file, so a second call in
    // one test replaces the earlier recipes.
    std::ofstream(data_.path() / "textures" / "textures.toml") << recipes;
    return pack::PackTextures({data_.path(), out_.path()}, error);
  }

  // Rows lie one after another with four bytes a pixel: in a 16 wide image, pixel (8, 1) starts at
  // byte (1 * 16 + 8) * 4 = 96. The caller must keep x and y inside the image, since nothing here
  // checks them.
  std::array<uint8_t, 4> Pixel(const kiln::gpu::Image& image, uint32_t x, uint32_t y) {
    const uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

  kiln::testing::TemporaryFolder data_;
  kiln::testing::TemporaryFolder out_;
};

TEST_F(TextureStepTest, PaintsLayersInOrder) {
  std::string error;
  ASSERT_TRUE(Pack(R"(
[[texture]]
file = "textures/soft.png"
size = [16, 16]
[[texture.layer]]
kind = "radial"
colour = [1.0, 1.0, 1.0]
centre = [8.0, 8.0]
radius = 8.0
falloff = 2.0
[[texture.layer]]
kind = "lines"
colour = [1.0, 0.0, 0.0]
points = [0.0, 1.5, 16.0, 1.5]
half_width = 1.0
glow = 0.0
glow_strength = 0.0
)",
                   &error))
      << error;
  std::optional<kiln::gpu::Image> image =
      kiln::gpu::ReadImageFile(out_.path() / "textures" / "soft.png", &error);
  ASSERT_TRUE(image) << error;
  ASSERT_EQ(image->width, 16u);
  // White, opaque at the centre and clear at the corners; the line lies over it.
  const auto centre = Pixel(*image, 8, 8);
  EXPECT_EQ(centre[0], 255);
  EXPECT_EQ(centre[1], 255);
  EXPECT_GT(centre[3], 240);
  // Pixel (15, 15) is about 9.9 from the centre, beyond the radius of 8. The line runs along y =
  // 1.5 with a half width of 1, so it covers 0.5 to 2.5 and the whole of row 1. Green at 0 there
  // shows that the later red layer hid the white one.
  EXPECT_EQ(Pixel(*image, 15, 15)[3], 0);
  EXPECT_EQ(Pixel(*image, 8, 1)[0], 255);
  EXPECT_EQ(Pixel(*image, 8, 1)[1], 0);
  EXPECT_EQ(Pixel(*image, 8, 1)[3], 255);
}

// Each recipe must be refused with a message that holds the given fragment and the name of the
// recipe file. The 'smoke' layer has no colour either, so the unknown kind has to be what gets
// reported. The 'lines' case gives three numbers, which leaves its second point without a y.
TEST_F(TextureStepTest, BrokenRecipesAreNamed) {
  struct Case {
    const char* recipe;
    const char* message;
  } const cases[] = {
      {"[[texture]]\nfile = \"a.png\"\nsize = [4, 4]\n[[texture.layer]]\nkind = \"smoke\"\n",
       "unknown kind 'smoke'"},
      {"[[texture]]\nfile = \"a.png\"\nsize = [4, 4]\n[[texture.layer]]\nkind = \"disc\"\n"
       "colour = [2.0, 0.0, 0.0]\ncentre = [1.0, 1.0]\nradius = 1.0\n",
       "'colour' channels run from 0 to 1"},
      {"[[texture]]\nfile = \"a.png\"\nsize = [4, 99999]\n", "'size' must be 1 to 2048"},
      {"[[texture]]\nsize = [4, 4]\n", "'file' must name"},
      {"[[texture]]\nfile = \"a.png\"\nsize = [4, 4]\n[[texture.layer]]\nkind = \"lines\"\n"
       "colour = [1.0, 1.0, 1.0]\nhalf_width = 1.0\nglow = 1.0\nglow_strength = 1.0\n"
       "points = [0.0, 0.0, 1.0]\n",
       "'points' must hold"},
      {"texture = 3\n", "needs [[texture]] recipes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipe);
    // A fresh string for each case keeps the message of one recipe from satisfying the check of
    // the next.
    std::string error;
    EXPECT_FALSE(Pack(c.recipe, &error));
    EXPECT_THAT(error, HasSubstr(c.message));
    EXPECT_THAT(error, HasSubstr("textures.toml"));
  }
}

}  // namespace
}  // namespace starvane::testing

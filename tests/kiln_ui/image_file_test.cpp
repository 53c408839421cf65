// Reading PNG and JPEG files, writing PNG files, and refusing what is not an image.
#include <fstream>

#include <gtest/gtest.h>

#include "kiln/gpu/image_file.h"
#include "tests/kiln_ui/gl_harness.h"
#include "tests/kiln_ui/jpeg_fixture.h"

namespace kiln::gpu {
namespace {

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read right after.
void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

TEST(ImageFileTest, PngRoundTripKeepsEveryPixelTopRowFirst) {
  testing::TemporaryFolder folder;
  // Four different colours with four different alphas, so swapped rows, swapped channels or a
  // changed alpha would all show.
  const std::vector<uint8_t> pixels = {255, 0, 0,   255, 0,  255, 0,  128,
                                       0,   0, 255, 0,   10, 20,  30, 40};
  std::string error;
  ASSERT_TRUE(WritePngFile(folder.path() / "a.png", 2, 2, pixels, &error)) << error;
  std::optional<Image> image = ReadImageFile(folder.path() / "a.png", &error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->width, 2u);
  EXPECT_EQ(image->height, 2u);
  EXPECT_EQ(image->rgba, pixels);
}

TEST(ImageFileTest, JpegComesOutOpaqueRgb) {
  testing::TemporaryFolder folder;
  testing::WriteSolidJpeg(folder.path() / "photo.png", 16, 8, 200, 100, 50);
  std::string error;
  // Told apart by content: the name says PNG, the bytes say JPEG.
  std::optional<Image> image = ReadImageFile(folder.path() / "photo.png", &error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->width, 16u);
  EXPECT_EQ(image->height, 8u);
  // Pixel (7, 5) of a 16 pixel wide image starts at byte (5 * 16 + 7) * 4 = 348.
  auto pixel = testing::PixelAt(*image, 7, 5);
  // JPEG is lossy even at full quality, so colours may be off by 2; alpha is not stored in the
  // file and must be exactly 255.
  EXPECT_NEAR(pixel[0], 200, 2);
  EXPECT_NEAR(pixel[1], 100, 2);
  EXPECT_NEAR(pixel[2], 50, 2);
  EXPECT_EQ(pixel[3], 255);
}

// Whole PNG and JPEG files are made first and read back as bytes, so that the cut cases are true
// beginnings of valid files and fail in decoding, not in telling the format.
TEST(ImageFileTest, BadFilesGiveAnErrorNamingTheFile) {
  testing::TemporaryFolder folder;
  std::string png;
  {
    std::string error;
    const std::vector<uint8_t> pixels(64 * 64 * 4, 7);
    ASSERT_TRUE(WritePngFile(folder.path() / "full.png", 64, 64, pixels, &error));
    std::ifstream in(folder.path() / "full.png", std::ios::binary);
    png.assign(std::istreambuf_iterator<char>(in), {});
  }
  testing::WriteSolidJpeg(folder.path() / "full.jpg", 32, 32, 1, 2, 3);
  std::string jpeg;
  {
    std::ifstream in(folder.path() / "full.jpg", std::ios::binary);
    jpeg.assign(std::istreambuf_iterator<char>(in), {});
  }
  struct Case {
    const char* name;
    std::string bytes;
    const char* fault;
  };
  // Half of the PNG and the first 40 bytes of the JPEG still hold the signatures by which the
  // formats are told apart.
  const Case cases[] = {
      {"text.png", "just some text", "neither a PNG nor a JPEG"},
      {"empty.png", "", "neither a PNG nor a JPEG"},
      {"cut.png", png.substr(0, png.size() / 2), "PNG"},
      {"cut.jpg", jpeg.substr(0, 40), "JPEG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = folder.path() / c.name;
    WriteBytes(path, c.bytes);
    std::string error;
    EXPECT_FALSE(ReadImageFile(path, &error));
    // The message must carry the full path as well as the kind of fault.
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
  }
  std::string error;
  // A file that cannot be opened has its own message, apart from those about content.
  EXPECT_FALSE(ReadImageFile(folder.path() / "missing.png", &error));
  EXPECT_NE(error.find("missing.png: cannot read"), std::string::npos) << error;
}

TEST(ImageFileTest, WriteRefusesPixelsThatDoNotMatchTheSize) {
  testing::TemporaryFolder folder;
  std::string error;
  // 2 x 2 pixels of 4 bytes need 16 bytes; 15 is one short. The refusal must come before the file
  // is created, which the next check shows.
  EXPECT_FALSE(WritePngFile(folder.path() / "a.png", 2, 2, std::vector<uint8_t>(15), &error));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "a.png"));
}

}  // namespace
}  // namespace kiln::gpu

// The title-image container: what the builder writes, the reader finds, and what
// validation refuses.
#include <gtest/gtest.h>

#include "kiln/xex/xex_builder.h"
#include "kiln/xex/xex_image.h"

namespace kiln::xex {
namespace {

constexpr uint32_t kBase = 0x82000000;
constexpr uint32_t kSize = 0x10000;

std::vector<uint8_t> SampleImage() {
  ImageBuilder builder(0x12345678, kBase, kSize, 0x82020000);
  builder.AddF32("b.float", 1.5f);
  builder.AddS32("a.int", -7);
  builder.AddF32Array("c.floats", {1.0f, 2.0f, 3.0f});
  builder.AddString("d.text", "hello");
  builder.AddStringArray("e.texts", {"one", "", "three"});
  builder.AddBytes("f.bytes", {1, 2, 3});
  return builder.Build();
}

void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
  }
}

TEST(ImageFormat, BuiltImageReadsBack) {
  std::vector<uint8_t> bytes = SampleImage();
  uint32_t status = 1;
  std::optional<ImageView> view = ImageView::Open(bytes, &status);
  ASSERT_TRUE(view) << std::hex << status;
  EXPECT_EQ(view->header().title_id, 0x12345678u);
  EXPECT_EQ(view->header().image_base, kBase);
  EXPECT_EQ(view->header().entry_point, 0x82020000u);
  ASSERT_EQ(view->record_count(), 6u);
  // The directory is sorted whatever the order of adding.
  EXPECT_EQ(view->RecordAt(0).name, "a.int");

  auto f = view->Find("b.float");
  ASSERT_TRUE(f);
  EXPECT_EQ(view->ReadF32(f->value_offset), 1.5f);
  auto texts = view->Find("e.texts");
  ASSERT_TRUE(texts);
  EXPECT_EQ(texts->count, 3u);
  EXPECT_EQ(view->StringElement(*texts, 0), "one");
  EXPECT_EQ(view->StringElement(*texts, 1), "");
  EXPECT_EQ(view->StringElement(*texts, 2), "three");
  EXPECT_EQ(view->StringOf(*view->Find("d.text")), "hello");
  EXPECT_FALSE(view->Find("missing"));
  EXPECT_FALSE(view->Find("a"));
}

TEST(ImageFormat, BuilderRefusesDuplicatesAndOversizedImages) {
  ImageBuilder builder(1, kBase, 256, 0x82020000);
  EXPECT_TRUE(builder.AddS32("x", 1));
  EXPECT_FALSE(builder.AddS32("x", 2));
  EXPECT_FALSE(builder.AddS32("", 2));
  EXPECT_FALSE(builder.Build().empty());
  builder.AddBytes("big", std::vector<uint8_t>(300));
  EXPECT_TRUE(builder.Build().empty());
}

TEST(ImageFormat, ValidationRefusesDamagedImages) {
  const std::vector<uint8_t> good = SampleImage();
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    uint32_t status;
  } cases[] = {
      {"truncated header", [](auto& b) { b.resize(40); }, kStatusNotAnImage},
      {"wrong magic", [](auto& b) { b[0] = 'X'; }, kStatusNotAnImage},
      {"unknown version", [](auto& b) { PutU32(b, header::kVersion, 2); }, kStatusBadVersion},
      {"file larger than its image size", [](auto& b) { PutU32(b, header::kImageSize, 64); },
       kStatusBadLayout},
      {"image beyond 4 GB", [](auto& b) { PutU32(b, header::kImageBase, 0xFFFFF000); },
       kStatusBadLayout},
      {"no entry point", [](auto& b) { PutU32(b, header::kEntryPoint, 0); }, kStatusBadLayout},
      {"directory beyond the file", [](auto& b) { PutU32(b, header::kDirectoryCount, 100000); },
       kStatusBadLayout},
      {"value beyond the file",
       [](auto& b) { PutU32(b, kHeaderSize + 8, static_cast<uint32_t>(b.size())); },
       kStatusBadDirectory},
      {"name beyond the pool", [](auto& b) { PutU32(b, kHeaderSize, 0xFFFF); },
       kStatusBadDirectory},
      {"directory out of order",
       [](auto& b) {
         // Swap the first two entries.
         std::swap_ranges(b.begin() + kHeaderSize, b.begin() + kHeaderSize + 16,
                          b.begin() + kHeaderSize + 16);
       },
       kStatusBadDirectory},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    EXPECT_EQ(ValidateImage(bytes, nullptr), c.status) << c.what;
  }

  // A string whose terminating NUL is overwritten runs into the next value.
  std::vector<uint8_t> bytes = good;
  ImageView view = *ImageView::Open(good, nullptr);
  Record text = *view.Find("d.text");
  bytes[text.value_offset + text.count] = '!';
  EXPECT_EQ(ValidateImage(bytes, nullptr), kStatusBadDirectory);
}

}  // namespace
}  // namespace kiln::xex

// The title-image container: what the builder writes, the reader finds, and what
// validation refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kiln/xex/xex_builder.h"
#include "kiln/xex/xex_image.h"

namespace kiln::xex {
namespace {

using ::testing::HasSubstr;

// The fault texts expected below spell out numbers that follow from these constants and from the
// sample records. A kSize of 0x10000 is the 65536 bytes that several of them name, so changing a
// constant here means changing those texts too.
constexpr uint32_t kBase = 0x82000000;
constexpr uint32_t kSize = 0x10000;

// Adds records of several kinds, with "b.float" ahead of "a.int" so that a reader can tell whether
// the builder sorted them. The damage cases rely on the resulting layout: "a.int" is directory
// entry 0, and the last text of "e.texts" ends at byte 263. Adding, renaming or resizing a record
// can shift those numbers.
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

// Overwrites four bytes in place, most significant first, the order in which the image stores its
// fields. For example, kSize (0x00010000) is written as 00 01 00 00. The vector is not grown, so
// offset + 4 must not exceed its size.
void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
  }
}

TEST(ImageFormat, BuiltImageReadsBack) {
  std::vector<uint8_t> bytes = SampleImage();
  ImageCheck check;
  std::optional<ImageView> view = ImageView::Open(bytes, &check);
  // Stops the test here on failure, because every later check dereferences the view.
  ASSERT_TRUE(view) << check.fault;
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
  // The empty text sits in the middle on purpose: if it were dropped or misread, "three" would no
  // longer be found at index 2.
  EXPECT_EQ(view->StringElement(*texts, 0), "one");
  EXPECT_EQ(view->StringElement(*texts, 1), "");
  EXPECT_EQ(view->StringElement(*texts, 2), "three");
  EXPECT_EQ(view->StringOf(*view->Find("d.text")), "hello");
  EXPECT_FALSE(view->Find("missing"));
  // "a" is only the beginning of "a.int". A lookup has to match the whole name, not a prefix.
  EXPECT_FALSE(view->Find("a"));
}

TEST(ImageFormat, BuilderRefusesDuplicatesAndOversizedImages) {
  // The image size is only 256 bytes here, so the 300-byte record added below cannot fit whatever
  // the header and directory take.
  ImageBuilder builder(1, kBase, 256, 0x82020000);
  EXPECT_TRUE(builder.AddS32("x", 1));
  EXPECT_FALSE(builder.AddS32("x", 2));
  EXPECT_FALSE(builder.AddS32("", 2));
  // Refused additions leave the builder usable: the one accepted "x" still builds.
  EXPECT_FALSE(builder.Build().empty());
  builder.AddBytes("big", std::vector<uint8_t>(300));
  // The oversize shows in Build, which returns no bytes at all rather than a cut-off image.
  // Building a second time also shows that records added after an earlier Build are taken into
  // account.
  EXPECT_TRUE(builder.Build().empty());
}

TEST(ImageFormat, ValidationRefusesDamagedImagesSayingWhy) {
  const std::vector<uint8_t> good = SampleImage();
  const ImageView view = *ImageView::Open(good, nullptr);
  // Located in the undamaged image so that the last case can aim at the NUL of "hello". Its count
  // is 5, without the NUL, so value_offset + count is the terminator itself. The offset holds for
  // each damaged copy as well, since the copies start out identical.
  const Record text = *view.Find("d.text");
  // Each case breaks one thing and expects the first fault that validation meets. Directory
  // entries take 16 bytes from kHeaderSize on, with the name's offset at +0 and the value's offset
  // at +8. So 100000 records end at 64 + 100000 * 16 = 1600064, and a name offset of 65535 plus
  // the five letters of "a.int" gives 65540. Shrinking the image size to 64 would also push the
  // directory outside, yet the file's excess bytes are what gets reported.
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    uint32_t status;
    const char* fault;
  } cases[] = {
      {"empty file", [](auto& b) { b.clear(); }, kStatusNotAnImage, "the file is empty"},
      {"truncated header", [](auto& b) { b.resize(40); }, kStatusNotAnImage,
       "the file is cut short: its 40 bytes cannot hold the 64-byte header"},
      {"wrong magic", [](auto& b) { b[0] = 'X'; }, kStatusNotAnImage,
       "the header is wrong: it begins with 58565845, not the magic 53565845"},
      {"unknown version", [](auto& b) { PutU32(b, header::kVersion, 2); }, kStatusBadVersion,
       "the header is wrong: version 2, where version 1 is read"},
      {"file cut short", [](auto& b) { b.resize(b.size() - 8); }, kStatusBadDirectory,
       "the file is cut short: text 2 of record 'e.texts' ends at byte 263, past the file's "
       "259 bytes"},
      {"file larger than its image size", [](auto& b) { PutU32(b, header::kImageSize, 64); },
       kStatusBadLayout, "bytes exceed the image size of 64 bytes"},
      {"image beyond 4 GB", [](auto& b) { PutU32(b, header::kImageBase, 0xFFFFF000); },
       kStatusBadLayout, "runs past the 4 GB address space"},
      {"no entry point", [](auto& b) { PutU32(b, header::kEntryPoint, 0); }, kStatusBadLayout,
       "the header names no entry point"},
      {"directory beyond the image", [](auto& b) { PutU32(b, header::kDirectoryCount, 100000); },
       kStatusBadLayout,
       "the directory of 100000 records (bytes 64 to 1600064) lies outside "
       "the image's 65536 bytes"},
      {"value beyond the image", [](auto& b) { PutU32(b, kHeaderSize + 8, kSize); },
       kStatusBadDirectory,
       "the value of record 'a.int' (bytes 65536 to 65540) lies outside the image's 65536 bytes"},
      {"value out of line", [](auto& b) { PutU32(b, kHeaderSize + 8, kHeaderSize + 2); },
       kStatusBadDirectory, "the value of record 'a.int' at byte 66 is not 4-byte aligned"},
      {"name beyond the pool", [](auto& b) { PutU32(b, kHeaderSize, 0xFFFF); }, kStatusBadDirectory,
       "the name of record 0 (bytes 65535 to 65540) lies outside the name"},
      {"directory out of order",
       [](auto& b) {
         // Swap the first two entries.
         std::swap_ranges(b.begin() + kHeaderSize, b.begin() + kHeaderSize + 16,
                          b.begin() + kHeaderSize + 16);
       },
       kStatusBadDirectory, "the records are unsorted: 'a.int' follows 'b.float'"},
      {"a name twice",
       [](auto& b) {
         // Entry 0 is copied over entry 1, so "a.int" stands twice in a row and "b.float" is gone.
         // The record count stays at 6. An equal neighbour gets a message of its own, apart from
         // the one for a wrong order.
         std::copy(b.begin() + kHeaderSize, b.begin() + kHeaderSize + 16,
                   b.begin() + kHeaderSize + 16);
       },
       kStatusBadDirectory, "the records are unsorted: 'a.int' is there twice"},
      // A string whose terminating NUL is overwritten runs into the next value.
      {"text without its NUL", [&](auto& b) { b[text.value_offset + text.count] = '!'; },
       kStatusBadDirectory, "the value of record 'd.text' does not end in a NUL byte"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that one case's damage cannot hide or cause another's fault.
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    const ImageCheck check = ValidateImage(bytes, nullptr);
    EXPECT_EQ(check.status, c.status) << c.what;
    EXPECT_THAT(check.fault, HasSubstr(c.fault)) << c.what;
  }
}

}  // namespace
}  // namespace kiln::xex

// File calls and buffered files on the game data, and physical memory blocks.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/crt/file_streams.h"
#include "console/kernel/files.h"
#include "console/kernel/physical_memory.h"
#include "kiln/cvar/cvar.h"

namespace console {
namespace {

using namespace console::kernel;

// Gives each test a temporary folder with one ten-byte file, Audio/Waves.WBK, and points the
// game_data_root flag at it. The tests reach that file through "game:" paths, first with the
// kernel calls and then with the buffered ones, and spell its name in differing case. The expected
// sizes and texts all follow from the digits 0 to 9 written in SetUp. The physical memory test
// stands apart and needs no folder.
class GameDataFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    root_ = std::filesystem::temp_directory_path() / ("files_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "Audio");
    std::ofstream(root_ / "Audio" / "Waves.WBK", std::ios::binary) << "0123456789";
    ASSERT_TRUE(kiln::cvar::SetFlagText("game_data_root", root_.string(),
                                        kiln::cvar::ValueSource::kRuntime));
  }
  void TearDown() override {
    // The flag is process-wide, so it is emptied before the folder it names goes away.
    kiln::cvar::SetFlagText("game_data_root", "", kiln::cvar::ValueSource::kRuntime);
    std::filesystem::remove_all(root_);
  }

  static Handle Open(const char* path) {
    return CreateFile(path, kGenericRead, kFileShareRead, nullptr, kOpenExisting, 0, kNullHandle);
  }

  std::filesystem::path root_;
};

TEST_F(GameDataFiles, OpensReadsSizesAndCloses) {
  Handle file = Open("game:\\audio\\waves.wbk");
  ASSERT_NE(file, kInvalidHandleValue);
  // Starts at a nonzero value so that the zero below proves the call wrote it.
  uint32_t high = 7;
  EXPECT_EQ(GetFileSize(file, &high), 10u);
  EXPECT_EQ(high, 0u);

  char buffer[16] = {};
  uint32_t read = 0;
  ASSERT_TRUE(ReadFile(file, buffer, 4, &read, nullptr));
  EXPECT_EQ(read, 4u);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  // The size query keeps the position; a read past the end answers what there was.
  EXPECT_EQ(GetFileSize(file, nullptr), 10u);
  // Four of the ten bytes are gone, so asking for 16 succeeds with the remaining 6.
  ASSERT_TRUE(ReadFile(file, buffer, 16, &read, nullptr));
  EXPECT_EQ(read, 6u);
  EXPECT_EQ(std::string(buffer, 6), "456789");

  EXPECT_TRUE(CloseHandle(file));
  EXPECT_FALSE(CloseHandle(file));
  EXPECT_EQ(GetFileSize(file, nullptr), kInvalidFileSize);
  // `read` still holds 6 from the earlier call, so the zero below shows that a failed read resets
  // the count.
  EXPECT_FALSE(ReadFile(file, buffer, 1, &read, nullptr));
  EXPECT_EQ(read, 0u);
}

TEST_F(GameDataFiles, RefusesWhatTheGameDataCannotGive) {
  EXPECT_EQ(Open("game:\\audio\\missing.wbk"), kInvalidHandleValue);
  EXPECT_EQ(Open("game:\\..\\etc\\passwd"), kInvalidHandleValue);
  EXPECT_EQ(Open(nullptr), kInvalidHandleValue);
  // This call and the next name a file that does open, as the end of the test shows, so the
  // refusal comes from their arguments.
  EXPECT_EQ(CreateFile("game:\\audio\\waves.wbk", 0x40000000, 0, nullptr, kOpenExisting, 0, 0),
            kInvalidHandleValue);
  EXPECT_EQ(CreateFile("game:\\audio\\waves.wbk", kGenericRead, 0, nullptr, 2, 0, 0),
            kInvalidHandleValue);
  Handle file = Open("game:\\Audio\\Waves.WBK");
  char buffer[4];
  int overlapped = 0;
  EXPECT_FALSE(ReadFile(file, buffer, 4, nullptr, &overlapped));
  // The refused read leaves the handle open, so closing it still succeeds.
  EXPECT_TRUE(CloseHandle(file));
}

TEST_F(GameDataFiles, BufferedFilesReadOnly) {
  crt::File* file = crt::fopen("game:\\AUDIO\\waves.wbk", "rb");
  ASSERT_NE(file, nullptr);
  char buffer[3] = {};
  // Position 7 leaves exactly one three-byte item, "789"; the next read finds the end and answers
  // 0 items.
  ASSERT_EQ(crt::fseek(file, 7, SEEK_SET), 0);
  EXPECT_EQ(crt::fread(buffer, 3, 1, file), 1u);
  EXPECT_EQ(std::string(buffer, 3), "789");
  EXPECT_EQ(crt::fread(buffer, 1, 1, file), 0u);
  EXPECT_EQ(crt::fclose(file), 0);

  EXPECT_EQ(crt::fopen("game:\\audio\\waves.wbk", "wb"), nullptr);
  EXPECT_EQ(crt::fopen("game:\\audio\\waves.wbk", "r+"), nullptr);
  EXPECT_EQ(crt::fopen("game:\\audio\\none.wbk", "r"), nullptr);
}

TEST(PhysicalMemory, AlignedBlocksOfAnySize) {
  // Size 0 must also give a block that can be freed, and the sizes that are no multiple of 2048
  // must still start on the boundary.
  for (uint32_t size : {0u, 1u, 48u, 2048u, 5000u}) {
    void* block = XPhysicalAlloc(size, kPhysicalAnyAddress, 2048, kPageReadWrite);
    ASSERT_NE(block, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 2048, 0u) << size;
    std::vector<uint8_t> pattern(size, 0xA5);
    // Writes every byte asked for, so the block has to be usable over its full size.
    std::copy(pattern.begin(), pattern.end(), static_cast<uint8_t*>(block));
    XPhysicalFree(block);
  }
  // An alignment that is no power of two gives no block, and freeing null is accepted.
  EXPECT_EQ(XPhysicalAlloc(16, kPhysicalAnyAddress, 3, kPageReadWrite), nullptr);
  XPhysicalFree(nullptr);
}

}  // namespace
}  // namespace console

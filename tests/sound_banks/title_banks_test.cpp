// The packed title data binds, and the two packed banks load with the cues and variables the
// game's sound ids name.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <gtest/gtest.h>

#include "game/core/title_data.h"
#include "sound/banks/bank_parser.h"
#include "sound/banks/bank_title_data.h"
#include "sound/banks/big_endian.h"
#include "sound/banks/chunk_file_cache.h"

namespace starvane::sound {
namespace {

const std::filesystem::path kGameData = STARVANE_GAMEDATA_DIR;

// Reads the whole title image into memory before binding the keywords and names from it. A file
// that does not open gives an empty image here, not an error.
SoundBankTitleData Bound() {
  std::ifstream file(kGameData / "default.xex", std::ios::binary);
  const std::vector<uint8_t> image(std::istreambuf_iterator<char>(file), {});
  return BindSoundBankTitleData(TitleData(image));
}

struct BankContents {
  std::set<std::string> cues;
  std::set<std::string> variables;
  uint32_t block_size = 0;
};

// Reads one bank through the chunk cache alone, without the parser, so its figures can be held
// against the parser's. Names are copied into strings, so the result stays good after the cache
// moves on to the next file.
BankContents Load(ChunkFileCache& cache, const SoundBankKeywords& k, const char* file) {
  cache.FindChunkFile((kGameData / "audio" / file).string());
  EXPECT_TRUE(cache.LoadChunkFile()) << cache.error();
  BankContents contents;
  const ChunkFile& names = *cache.file();
  auto name_of = [&](const Chunk* c) { return std::string(names.TagName(c->tag)); };
  // The first four bytes of such a chunk are a big-endian reference into the file's name table,
  // not the text itself.
  auto string_at = [&](const Chunk* data) {
    return std::string(GetTableString(names.names(), LoadBe32(data->data.get())));
  };
  // The bank is the first child of the root's last child; its children are the sections walked
  // below.
  const Chunk* bank = FirstChild(LastChild(cache.root()));
  for (const Chunk* section : Children(bank)) {
    if (name_of(section) == k.header) {
      // The size is the fourth big-endian word of the header's data, bytes 12 to 15.
      contents.block_size = LoadBe32(section->data.get() + 12);
    }
    for (const Chunk* item : Children(section)) {
      if (name_of(item) == k.cue) {
        contents.cues.insert(string_at(FirstChild(item)));
      } else if (name_of(item) == k.kinds[1]) {
        contents.variables.insert(string_at(FirstChild(item)));
      }
    }
  }
  return contents;
}

TEST(TitleBanks, EveryBoundIdButTwoFindsItsCueAndEveryVariableItsNode) {
  const SoundBankTitleData title = Bound();
  ChunkFileCache cache(title.keywords.data_names());
  const BankContents primary = Load(cache, title.keywords, "primary.sbk");
  const BankContents secondary = Load(cache, title.keywords, "secondary.sbk");
  std::vector<uint32_t> unbound;
  for (uint32_t id = 0; id < kSoundCueIds; ++id) {
    // Id 37 is the last looked up in the primary bank and 38 the first in the secondary.
    const BankContents& bank = id < 38 ? primary : secondary;
    if (bank.cues.count(title.names.cues[id]) == 0) {
      unbound.push_back(id);
    }
  }
  // One id without a cue falls in each bank's range: 10 is below 38, 49 is not.
  EXPECT_EQ(unbound, (std::vector<uint32_t>{10, 49}));
  for (uint32_t id = 0; id < kSoundVariableIds; ++id) {
    const BankContents& bank = id < 10 ? primary : secondary;
    EXPECT_EQ(bank.variables.count(title.names.variables[id]), 1u) << "variable " << id;
  }
  // At least the reserved bytes, the variables' and the cues' shares.
  EXPECT_GE(primary.block_size, 384u + 10 * 4 + 37 * 20);
  // 384 + 32 + 480 = 896 bytes for 8 variables and 24 cues.
  EXPECT_GE(secondary.block_size, 384u + 8 * 4 + 24 * 20);
}

TEST(TitleBanks, BothParseWithEveryNodeBuiltAndBindTheSameIds) {
  const SoundBankTitleData title = Bound();
  ChunkFileCache cache(title.keywords.data_names());
  PagePool pool;
  SoundBank primary(pool);
  SoundBank secondary(pool);
  // Both files pass through one cache in turn, so the size is copied out before the parser uses
  // the cache for the same file.
  for (auto [bank, file] : {std::pair{&primary, "primary.sbk"}, {&secondary, "secondary.sbk"}}) {
    const uint32_t block_size = Load(cache, title.keywords, file).block_size;
    ASSERT_EQ(ParseSoundBank(*bank, (kGameData / "audio" / file).string(), nullptr,
                             {title.keywords, cache}),
              1u);
    // The test never entered this lock: the parse hands the bank back with it held, and the caller
    // has to leave it.
    console::kernel::RtlLeaveCriticalSection(&bank->lock);
    EXPECT_EQ(bank->variableBlockSize, block_size) << file << ": the parser's shares add up";
    for (const SoundNode* node : bank->nodes) {
      EXPECT_NE(node, nullptr) << file;
    }
  }
  uint32_t cues = 0;
  for (uint32_t id = 0; id < kSoundCueIds; ++id) {
    // A negative index means the name was not found, so the sum counts the names that bind.
    cues += FindCue(id < 38 ? primary : secondary, title.names.cues[id].c_str()) >= 0 ? 1 : 0;
  }
  uint32_t variables = 0;
  for (uint32_t id = 0; id < kSoundVariableIds; ++id) {
    const SoundBank& bank = id < 10 ? primary : secondary;
    variables += FindBankVariable(bank, title.names.variables[id].c_str()) >= 0 ? 1 : 0;
  }
  // 37 cues in the primary bank and 24 in the secondary; the variables split 10 and 8.
  EXPECT_EQ(cues, 61u);
  EXPECT_EQ(variables, 18u);
}

}  // namespace
}  // namespace starvane::sound

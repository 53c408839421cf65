// Banks built from chunk files: node slots and offsets, empty slots, malformed files that
// leave the bank empty and unlocked, cues, and the sub-chunks of group kinds.
#include <future>

#include <spdlog/sinks/ringbuffer_sink.h>

#include <gtest/gtest.h>

#include "kiln/logging/logging.h"
#include "sound/banks/bank_parser.h"
#include "sound/banks/bank_update.h"
#include "sound/banks/big_endian.h"
#include "sound/banks/cue.h"
#include "sound/banks/node_kinds.h"
#include "sound/banks/node_sub_chunks.h"
#include "sound/banks/sound_node.h"
#include "sound/banks/value_nodes.h"
#include "tests/sound_banks/bank_image.h"
#include "tests/sound_banks/heap_counter.h"

namespace starvane::sound {
namespace {

using test::Be16;
using test::Be32;
using test::BeFloat;
using test::Bytes;
using test::Cat;

// Another thread's view of the lock: the parser's thread holds it recursively.
bool LockIsFree(SoundBank& bank) {
  return std::async(std::launch::async,
                    [&bank] {
                      if (!bank.lock.mutex.try_lock()) {
                        return false;
                      }
                      // Unlocked on the thread that locked it, so a successful probe leaves the
                      // lock as it found it.
                      bank.lock.mutex.unlock();
                      return true;
                    })
      .get();
}

// Holds one bank and what it is loaded from. A successful parse returns with the bank's lock still
// held by this thread, and the fixture leaves it in TearDown unless the test has already had it
// released.
class BankParserTest : public ::testing::Test {
 protected:
  uint32_t Parse(const Bytes& file, std::span<const NodeBuilder> builders = GameNodeBuilders()) {
    files_.Add("bank.sbk", file);
    cache_ = std::make_unique<ChunkFileCache>(test::TestKeywords().data_names(), files_.Opener());
    const uint32_t result =
        ParseSoundBank(bank_, "bank.sbk", nullptr, {test::TestKeywords(), *cache_, builders});
    // The bank must not keep its chunk file after parsing, whether the parse succeeded or not.
    EXPECT_EQ(bank_.chunkFile, nullptr);
    // Only the result 1 leaves the lock held; a rejected bank has already released it.
    held_ = result == 1;
    return result;
  }
  void TearDown() override {
    if (held_) {
      console::kernel::RtlLeaveCriticalSection(&bank_.lock);
    }
  }

  test::MemoryFiles files_;
  // Kept after Parse so that a failed assertion can print its error().
  std::unique_ptr<ChunkFileCache> cache_;
  PagePool pool_;
  // Declared after pool_, which it is built on, so that it is destroyed before the pool.
  SoundBank bank_{pool_};
  test::BankImage image_;
  // True while this thread owes the bank one leave of its lock. A test that has the lock released
  // itself must clear it, or TearDown would leave it twice.
  bool held_ = false;
};

// Joins chunks into the body of one named chunk, as the sections need. The parts are already built
// when this runs, so their names are in the image's strings before `name` is.
Bytes Named(test::BankImage& image, std::string_view name, std::initializer_list<Bytes> parts) {
  Bytes body;
  for (const Bytes& part : parts) {
    body.insert(body.end(), part.begin(), part.end());
  }
  return image.Named(name, body);
}

// A record of the kind's size after its name index.
Bytes Record(uint32_t position) {
  // Positions count from 1 and the table from 0. Four bytes are taken off because BankImage::Node
  // writes the name index itself.
  return Bytes(NodeKinds()[position - 1].record_bytes - 4, 0);
}

// An empty slot reads as -1, a value none of the tests expect from a node, so a missing node fails
// the comparison instead of crashing.
float Value(SoundNode* node) {
  return node == nullptr ? -1.0f : node->GetValue();
}

// The block's 408 bytes are the fixed 384, 4 for the one variable and 20 for the one cue. The
// constants use none of it, so thrust sits at 384 and the cue's state at 388.
TEST_F(BankParserTest, ConstantsTakeNoSlotAndVariableAndCueStateFollowTheFixedArea) {
  const Bytes file = image_.File(
      {image_.Header("bank one", 3, 1, 408),
       Named(image_, "nodes",
             {image_.Node(1, "c0", BeFloat(0.25f)), image_.Node(1, "c1", BeFloat(-2.0f)),
              image_.Node(2, "thrust", BeFloat(0.5f))}),
       Named(image_, "cues", {image_.Cue("boom", 0, 2, Be16(0))})});
  ASSERT_EQ(Parse(file), 1u);
  EXPECT_FALSE(LockIsFree(bank_));
  EXPECT_STREQ(bank_.name, "bank one");
  EXPECT_EQ(bank_.busCount, 1u);
  EXPECT_EQ(LoadBeFloat(bank_.variableBlock + kBankPitchBaseOffset), 1.0f);
  ASSERT_EQ(bank_.nodes.count, 3u);
  EXPECT_EQ(Value(bank_.nodes[0]), 0.25f);
  EXPECT_EQ(Value(bank_.nodes[1]), -2.0f);
  EXPECT_EQ(static_cast<FloatVariableNode*>(bank_.nodes[2])->variableOffset, 384u);
  EXPECT_EQ(LoadBeFloat(bank_.variableBlock + 384), 0.5f);
  ASSERT_EQ(bank_.cues.count, 1u);
  EXPECT_EQ(bank_.cues[0]->stateOffset, 388u);
  EXPECT_EQ(bank_.updateList.count, 0u);
  EXPECT_EQ(FindCue(bank_, "boom"), 0);
  // Cue names are compared with case, and an unknown name gives -1.
  EXPECT_EQ(FindCue(bank_, "Boom"), -1);
  // The result is the node's position in the bank, not its number among the variables, and a
  // constant can be found the same way.
  EXPECT_EQ(FindBankVariable(bank_, "thrust"), 2);
  EXPECT_EQ(FindBankVariable(bank_, "c1"), 1);
}

TEST_F(BankParserTest, UnknownAndUnbuiltKindsLeaveEmptySlotsAndKeepLaterPositions) {
  // "k2x" and "k" only share a prefix with a keyword; kind 3 is known but not built by the
  // builders given here, so it keeps its 12 bytes.
  const Bytes file = image_.File(
      {image_.Header("b", 5, 0, 400),
       Named(image_, "nodes",
             {image_.Named("k2x", image_.Data(Be32(0))), image_.Named("k", image_.Data(Be32(0))),
              image_.Node(3, "curve", Record(3)), image_.Node(2, "v", BeFloat(1.0f)),
              image_.Node(1, "c", BeFloat(3.0f))})});
  // first(2) passes the builders of kinds 1 and 2 only, which leaves the curve without one.
  ASSERT_EQ(Parse(file, GameNodeBuilders().first(2)), 1u);
  ASSERT_EQ(bank_.nodes.count, 5u);
  EXPECT_EQ(bank_.nodes[0], nullptr);
  EXPECT_EQ(bank_.nodes[1], nullptr);
  EXPECT_EQ(bank_.nodes[2], nullptr);
  // 384 plus the curve's 12 bytes. Had the unbuilt kind given up its room, this variable would be
  // at 384 and every later offset would differ from the file's.
  EXPECT_EQ(static_cast<FloatVariableNode*>(bank_.nodes[3])->variableOffset, 396u);
  EXPECT_EQ(Value(bank_.nodes[4]), 3.0f);
}

// A bank with neither a header nor sections is accepted. Without a header there is no block size,
// so no variable block is made.
TEST_F(BankParserTest, ABankWithoutSectionsIsBuiltEmpty) {
  ASSERT_EQ(Parse(image_.File({})), 1u);
  EXPECT_EQ(bank_.nodes.count, 0u);
  EXPECT_EQ(bank_.cues.count, 0u);
  EXPECT_EQ(bank_.variableBlock, nullptr);
}

TEST_F(BankParserTest, ACueWithOneChildUsesItAsHeaderAndProgram) {
  // The header's 12 bytes run as the program: word 0 is the name index's high half.
  const Bytes cue =
      image_.Named("cue", image_.Named("head", Cat({Be32(image_.Str("solo")), Be32(0), Be32(4)})));
  // The single child serves as both parts of the cue, so the program is the header's three 32-bit
  // words, 12 bytes, and the stack size is the last of them, 4.
  ASSERT_EQ(Parse(image_.File({image_.Header("b", 0, 1, 404), Named(image_, "cues", {cue})})), 1u);
  ASSERT_NE(bank_.cues[0], nullptr);
  EXPECT_STREQ(bank_.cues[0]->name, "solo");
  EXPECT_EQ(bank_.cues[0]->programBytes, 12u);
  EXPECT_EQ(bank_.cues[0]->stackSize, 4u);
}

// Unlike the malformed banks below, this one fails without being emptied: the node built before
// the unknown section stays in its slot. The result is still 0 and the lock is free.
TEST_F(BankParserTest, AnUnknownSectionKeepsWhatWasBuiltAndReleasesTheLock) {
  const Bytes file = image_.File({image_.Header("b", 1, 0, 388),
                                  Named(image_, "nodes", {image_.Node(2, "v", BeFloat(1.0f))}),
                                  Named(image_, "extras", {})});
  EXPECT_EQ(Parse(file), 0u);
  EXPECT_TRUE(LockIsFree(bank_));
  EXPECT_NE(bank_.nodes[0], nullptr);
}

TEST_F(BankParserTest, AMissingFileReleasesTheLock) {
  // Set up by hand because Parse would add a file. Nothing was added here, so the opener has no
  // absent.sbk to give.
  cache_ = std::make_unique<ChunkFileCache>(test::TestKeywords().data_names(), files_.Opener());
  EXPECT_EQ(ParseSoundBank(bank_, "absent.sbk", nullptr, {test::TestKeywords(), *cache_}), 0u);
  EXPECT_TRUE(LockIsFree(bank_));
}

// A header with the bank flags and a second link of string `link`.
Bytes LinkedHeader(test::BankImage& image, uint32_t link) {
  // Six words, 24 bytes: the four counted ones, then flags and link. `link` is written as given,
  // so a case can pass an index past the strings.
  return image.Named(
      "head", Cat({Be32(image.Str("b")), Be32(0), Be32(0), Be32(384), Be32(16), Be32(link)}));
}

// One bad file and the message it must cause. `file` is a plain function pointer, so the lambdas
// below capture nothing and take the image to build in as an argument.
struct MalformedCase {
  const char* what;
  Bytes (*file)(test::BankImage& image);
  const char* fault;
};

// Each file is built to break one rule and keep the others, so that the expected fault is the
// first one met. Changing a count or block size in a case can make another check fire before it.
const MalformedCase kMalformed[] = {
    {"nodes before the header",
     [](test::BankImage& i) {
       return i.File({Named(i, "nodes", {i.Node(2, "v", BeFloat(1))}), i.Header("b", 1, 0, 388)});
     },
     "the nodes section comes before the header"},
    {"no header", [](test::BankImage& i) { return i.File({Named(i, "nodes", {})}); },
     "the nodes section comes before the header"},
    {"a second header",
     [](test::BankImage& i) {
       // The first header and the node agree with each other, so nothing is wrong until the second
       // header arrives.
       return i.File({i.Header("b", 1, 0, 388), Named(i, "nodes", {i.Node(2, "v", BeFloat(1))}),
                      i.Header("b", 1, 0, 388)});
     },
     "a second header"},
    {"more nodes than counted",
     [](test::BankImage& i) {
       // 392 bytes have room for both variables, 384 + 2 * 4, so only the node count is exceeded.
       return i.File({i.Header("b", 1, 0, 392),
                      Named(i, "nodes", {i.Node(2, "v", BeFloat(1)), i.Node(2, "w", BeFloat(1))})});
     },
     "more node chunks than the header's 1"},
    {"more cues than counted",
     [](test::BankImage& i) {
       return i.File({i.Header("b", 0, 0, 384), Named(i, "cues", {i.Cue("c", 0, 1, Be16(0))})});
     },
     "more cue chunks than the header's 0"},
    {"variables past the block",
     [](test::BankImage& i) {
       // Here the count of 2 is right but the block is short: the first variable fills 384 to 388
       // and the second would end at 392.
       return i.File({i.Header("b", 2, 0, 388),
                      Named(i, "nodes", {i.Node(2, "v", BeFloat(1)), i.Node(2, "w", BeFloat(1))})});
     },
     "variables past the block's 388 bytes"},
    {"a block below the fixed area",
     [](test::BankImage& i) { return i.File({i.Header("b", 0, 0, 100)}); },
     "a variable block of 100 bytes"},
    {"over 32767 nodes", [](test::BankImage& i) { return i.File({i.Header("b", 32768, 0, 384)}); },
     "more than 32767 nodes or cues"},
    {"a node chunk without its data",
     [](test::BankImage& i) {
       return i.File({i.Header("b", 1, 0, 388), Named(i, "nodes", {i.Named("k2", Bytes{})})});
     },
     "a required chunk is missing"},
    {"a node record too short",
     [](test::BankImage& i) {
       // The data chunk holds the name index alone; the variable's 4-byte start value is missing.
       return i.File({i.Header("b", 1, 0, 388),
                      Named(i, "nodes", {i.Named("k2", i.Data(Be32(i.Str("v"))))})});
     },
     "a node record of 4 data bytes, 8 needed"},
    {"a child list longer than its record",
     [](test::BankImage& i) {
       // The 12 bytes are the name index, the count and two 16-bit entries. The count is the
       // largest signed 32-bit value, so a size computed from it in 32 bits would overflow.
       return i.File(
           {i.Header("b", 1, 0, 384),
            Named(i, "nodes", {i.Node(15, "sum", Cat({Be32(0x7FFFFFFF), Be16(0), Be16(0)}))})});
     },
     "a list of 2147483647 entries past its record's 12 bytes"},
    {"a table longer than its record",
     [](test::BankImage& i) {
       return i.File(
           {i.Header("b", 1, 0, 384),
            Named(i, "nodes",
                  {i.Node(37, "t", Cat({Be32(0), Be16(0), Be16(0), Be32(0xFFFFFFFF)}))})});
     },
     "a list of 4294967295 entries past its record's 16 bytes"},
    {"a curve with fewer sub-chunks than points",
     [](test::BankImage& i) {
       // 0x04000000 is 67108864 points, against one sub-chunk. The record itself is long enough,
       // so only a comparison with the sub-chunks can catch the count.
       return i.File({i.Header("b", 1, 0, 396),
                      Named(i, "nodes",
                            {i.Node(3, "c", Cat({Be16(0), Be16(0), Be32(0x04000000)}),
                                    {i.Sub("point", Cat({BeFloat(0), BeFloat(1)}))})})});
     },
     "a curve of 67108864 points with 1 point sub-chunks"},
    {"a cue chunk without children",
     [](test::BankImage& i) {
       return i.File({i.Header("b", 0, 1, 404), Named(i, "cues", {i.Named("cue", {})})});
     },
     "a required chunk is missing"},
    {"a cue stack beyond its program",
     [](test::BankImage& i) {
       // The program is one 16-bit word, so a stack of 0xFFFFFFF0 values cannot be meant and must
       // be refused before it is allocated.
       return i.File(
           {i.Header("b", 0, 1, 404), Named(i, "cues", {i.Cue("c", 0, 0xFFFFFFF0u, Be16(0))})});
     },
     "a cue stack of 4294967280 values for a program of 1 words"},
    {"a node list past its record",
     [](test::BankImage& i) {
       // Name index, count and one 16-bit entry make the 10 bytes; a thousand entries would need
       // 2000 bytes after the count.
       return i.File({i.Header("b", 1, 0, 384),
                      Named(i, "nodes", {i.Node(14, "mix", Cat({Be32(1000), Be16(0)}))})});
     },
     "a list of 1000 entries past its record's 10 bytes"},
    {"a second link beyond the strings",
     [](test::BankImage& i) { return i.File({LinkedHeader(i, 99)}); },
     "a second link name 99 beyond the"},
    {"a second link name no pool page holds",
     [](test::BankImage& i) { return i.File({LinkedHeader(i, i.Str(std::string(4095, 'n')))}); },
     "a second link name of 4096 bytes, more than a node pool page of 4096 holds"},
    {"a tree without a bank",
     [](test::BankImage& i) {
       (void)i;
       // Put together by hand because BankImage::File always wraps its sections in a bank. The
       // string table holds only "tree", and the chunk named by index 0 is empty.
       return test::ChunkBytes(0x53424E4B,
                               Cat({test::ChunkBytes(kStringTableTag, test::StringBlock({"tree"})),
                                    test::ChunkBytes(NamedTag(0), {})}));
     },
     "the file holds no bank"},
};

// Counts as large as a record can hold allocate nothing beyond a small multiple of the file.
TEST_F(BankParserTest, MalformedBanksAreRejectedEmptyAndUnlocked) {
  auto log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4);
  kiln::AddSink(log);
  for (const MalformedCase& c : kMalformed) {
    SCOPED_TRACE(c.what);
    // A new image, pool and bank for each case, so that string indexes start at 0 and nothing
    // built by one case can hide a fault in the next.
    test::BankImage image;
    PagePool pool;
    SoundBank bank(pool);
    test::MemoryFiles files;
    const Bytes file = c.file(image);
    files.Add("bad.sbk", file);
    // Starts after the file is built and stored, so that the measured stretch begins with the
    // cache and the parse.
    const test::HeapPeak peak;
    ChunkFileCache cache(test::TestKeywords().data_names(), files.Opener());
    EXPECT_EQ(ParseSoundBank(bank, "bad.sbk", nullptr, {test::TestKeywords(), cache}), 0u);
    // The bound depends on the file's size and not on the counts written in it. A parser that
    // allocated for 2147483647 entries before checking them would go far beyond it.
    EXPECT_LE(peak.bytes(), test::LoadHeapBound(file.size()));
    EXPECT_TRUE(LockIsFree(bank));
    // A rejected bank must look as if it had never been loaded: no nodes, cues, block, name or
    // file, even where some nodes had been built before the fault.
    EXPECT_EQ(bank.nodes.count, 0u);
    EXPECT_EQ(bank.cues.count, 0u);
    EXPECT_EQ(bank.variableBlock, nullptr);
    EXPECT_EQ(bank.name, nullptr);
    EXPECT_EQ(bank.chunkFile, nullptr);
    // The fault has to be the last line logged, so the parser may log nothing after it.
    const std::vector<std::string> lines = log->last_formatted(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(std::string("Sound bank bad.sbk: ") + c.fault), std::string::npos)
        << lines[0];
  }
  kiln::RemoveSink(log);
}

// A bad reference does not reject the bank: the parse returns 1 and each bad field gives one
// warning. The centre of -1 means no node and gives none, so three warnings are left.
TEST_F(BankParserTest, ReferencesOutsideTheTablesAreWarnedOncePerField) {
  auto log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(8);
  kiln::AddSink(log);
  // Level crossing: input 1, centre -1, width 5 (bad), rise cue 0, fall cue 3 (bad); the
  // product's children 0 and -2 (bad).
  const Bytes file = image_.File(
      {image_.Header("b", 2, 1, 408),
       Named(image_, "nodes",
             {image_.Node(13, "gate", Cat({Be16(1), Be16(0xFFFF), Be16(5), Be16(0), Be16(3)})),
              image_.Node(14, "mix", Cat({Be32(2), Be16(0), Be16(0xFFFE)}))}),
       Named(image_, "cues", {image_.Cue("c", 0, 1, Be16(0))})});
  ASSERT_EQ(Parse(file), 1u);
  // The sink keeps its lines after it is removed, so they can still be read below.
  kiln::RemoveSink(log);
  std::vector<std::string> lines = log->last_formatted(8);
  // Lines of other levels are dropped first, so only warnings are counted.
  std::erase_if(
      lines, [](const std::string& line) { return line.find("[warning]") == std::string::npos; });
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("Sound bank bank.sbk: node gate field width names node 5 of 2"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("node gate field fall_cue names cue 3 of 1"), std::string::npos)
      << lines[1];
  // The entry 0xFFFE is read as signed, hence -2. Only -1 passes as an empty reference.
  EXPECT_NE(lines[2].find("node mix field children names node -2 of 2"), std::string::npos)
      << lines[2];
}

// Stand-ins for the group kinds whose own behaviour is not built yet.
template <int32_t TypeId>
class StandInGroup : public SoundGroupNode {
 public:
  // The type id is separate from the kind's position in the file: the builders below pair position
  // 39 with id 14 and position 40 with id 28.
  int32_t GetTypeId() const override { return TypeId; }
};

template <int32_t TypeId>
void InitStandIn(SoundNode& node, const uint8_t*, SoundBank& bank, uint32_t) {
  static_cast<SoundGroupNode&>(node).bank = &bank;
}

// Each entry gives the kind's position, the function that creates the node in the pool and the one
// that initialises it.
constexpr NodeBuilder kStandIns[] = {
    {39, &CreatePoolNode<StandInGroup<14>>, &InitStandIn<14>},
    {40, &CreatePoolNode<StandInGroup<28>>, &InitStandIn<28>},
    {41, &CreatePoolNode<StandInGroup<20>>, &InitStandIn<20>},
};

TEST_F(BankParserTest, GroupSubChunksBecomeChildEntriesAndEffects) {
  // Every node gets the same four sub-chunks: an output, an unknown one, an effect and another
  // output. Differences in the results therefore come from the kind alone.
  auto subs = [this](uint32_t position, std::string_view name) {
    return image_.Node(
        position, name, Record(position),
        {image_.Sub("output", Cat({Be16(4), Be16(0xFFFF)})), image_.Sub("foreign", Be16(9)),
         image_.Sub("effect", Be16(7)), image_.Sub("output", Cat({Be16(5), Be16(2)}))});
  };
  const Bytes file =
      image_.File({image_.Header("b", 4, 0, 384 + 44 + 8 + 44),
                   Named(image_, "nodes",
                         {subs(39, "one_shot"), subs(40, "looping"), subs(41, "submix"),
                          image_.Node(39, "bare", Record(39))})});
  ASSERT_EQ(Parse(file, kStandIns), 1u) << cache_->error();
  // The two player kinds make one child entry for each sub-chunk and fill only the outputs, so
  // entries 1 and 2 stay null and the second output is entry 3. Code that walks a player's
  // children has to expect null entries. The effect is not collected.
  for (uint32_t i : {0u, 1u}) {
    auto* player = static_cast<SoundGroupNode*>(bank_.nodes[i]);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->children.count, 4u);
    EXPECT_EQ(player->children[0]->node, 4);
    // The output's second word, 0xFFFF, is read as signed.
    EXPECT_EQ(player->children[0]->value, -1);
    EXPECT_EQ(player->children[1], nullptr);
    EXPECT_EQ(player->children[2], nullptr);
    EXPECT_EQ(player->children[3]->node, 5);
    EXPECT_EQ(player->effects.count, 0u);
  }
  // The submix packs its children instead: its two outputs become entries 0 and 1 without gaps,
  // and the effect goes into a list of its own.
  auto* submix = static_cast<SoundGroupNode*>(bank_.nodes[2]);
  ASSERT_EQ(submix->children.count, 2u);
  EXPECT_EQ(submix->children[0]->node, 4);
  EXPECT_EQ(submix->children[1]->value, 2);
  ASSERT_EQ(submix->effects.count, 1u);
  EXPECT_EQ(submix->effects[0], 7);
  EXPECT_EQ(static_cast<SoundGroupNode*>(bank_.nodes[3])->children.count, 0u);
  // All four group nodes are updated by the bank, the one without sub-chunks included.
  EXPECT_EQ(bank_.updateList.count, 4u);
}

// A curve stand-in whose initialiser sizes its points from the record, as the kind does.
class StandInCurve : public SoundNode {
 public:
  // The points belong to the list and go back before the base class releases the rest.
  void ReleaseOwned(PagePool& pool) override {
    ReleaseCurvePoints(list, pool);
    SoundNode::ReleaseOwned(pool);
  }
  int32_t GetTypeId() const override { return 13; }
  // Gives the parser the list to fill; it is sized by the initialiser, which therefore has to run
  // before the sub-chunks are read.
  CurvePointList* GetCurvePoints() override { return &list; }
  CurvePointList list;
};

void InitStandInCurve(SoundNode& node, const uint8_t* data, SoundBank&, uint32_t) {
  // `data` starts at the name index, so the point count behind two 16-bit fields is at 4 + 2 + 2 =
  // 8. The new slots hold null until a point sub-chunk fills them.
  GrowArraySetSize(static_cast<StandInCurve&>(node).list.points, LoadBe32(data + 8));
}

// The 3-D and panned submixes with a variable slot and pan items of their own.
class StandInPositional : public StandInGroup<21> {
 public:
  uint8_t* GetVariableSlot() override { return VariableSlot(*bank, offset); }
  uint32_t offset = 0;
};

void InitStandInPositional(SoundNode& node, const uint8_t*, SoundBank& bank, uint32_t offset) {
  auto& positional = static_cast<StandInPositional&>(node);
  positional.bank = &bank;
  positional.offset = offset;
  // The slot starts with six floats, position and then direction, so the direction's z is the
  // sixth, at 5 * 4 = 20. A node without a direction sub-chunk keeps this value.
  StoreBeFloat(VariableSlot(bank, offset + 20), 1.0f);  // the direction's z
}

class StandInPanned : public StandInGroup<39> {
 public:
  // The items are owned here and deleted one by one; a null entry is harmless to delete. The array
  // is then emptied so that no pointer to a deleted item remains.
  void ReleaseOwned(PagePool& pool) override {
    for (PanItem* item : items) {
      delete item;
    }
    GrowArraySetSize(items, 0);
    SoundGroupNode::ReleaseOwned(pool);
  }
  GrowArray<PanItem*>* GetPanItems() override { return &items; }
  GrowArray<PanItem*> items{1};
};

constexpr NodeBuilder kMoreStandIns[] = {
    {3, &CreatePoolNode<StandInCurve>, &InitStandInCurve},
    {42, &CreatePoolNode<StandInPositional>, &InitStandInPositional},
    {43, &CreatePoolNode<StandInPanned>, &InitStandIn<39>},
};

// The record without its name index. 0xFFFF is -1, no input node, so these curves raise no
// reference warning.
Bytes CurveRecord(uint32_t points) {
  return Cat({Be16(0xFFFF), Be16(0), Be32(points)});
}

Bytes Vector(float x, float y, float z) {
  return Cat({BeFloat(x), BeFloat(y), BeFloat(z)});
}

// The curve asks for three points and has four sub-chunks, so the last one, at x = 3, is left out.
// A node_point stores a node instead of a height: its y stays 0, its child is 6 and childPoints
// counts it.
TEST_F(BankParserTest, CurvePointsAreReadUpToThePointCount) {
  const Bytes file = image_.File(
      {image_.Header("b", 2, 0, 384 + 24),
       Named(image_, "nodes",
             {image_.Node(3, "curve", CurveRecord(3),
                          {image_.Sub("point", Cat({BeFloat(0.0f), BeFloat(0.5f)})),
                           image_.Sub("node_point", Cat({BeFloat(1.0f), Be16(6)})),
                           image_.Sub("point", Cat({BeFloat(2.0f), BeFloat(-1.0f)})),
                           image_.Sub("point", Cat({BeFloat(3.0f), BeFloat(9.0f)}))}),
              image_.Node(3, "foreign", CurveRecord(1), {image_.Sub("output", Be32(0))})})});
  ASSERT_EQ(Parse(file, kMoreStandIns), 1u) << cache_->error();
  const CurvePointList& list = static_cast<StandInCurve*>(bank_.nodes[0])->list;
  ASSERT_EQ(list.points.count, 3u);
  EXPECT_EQ(list.childPoints, 1);
  EXPECT_EQ(list.points[0]->y, 0.5f);
  EXPECT_EQ(list.points[0]->child, -1);
  EXPECT_EQ(list.points[1]->x, 1.0f);
  EXPECT_EQ(list.points[1]->y, 0.0f);
  EXPECT_EQ(list.points[1]->child, 6);
  EXPECT_EQ(list.points[2]->x, 2.0f);
  const CurvePointList& foreign = static_cast<StandInCurve*>(bank_.nodes[1])->list;
  ASSERT_EQ(foreign.points.count, 1u);
  // The curve's one sub-chunk is not a point. It still satisfies the count, so the bank is
  // accepted and the slot stays null; readers of the points must allow for that.
  EXPECT_EQ(foreign.points[0], nullptr);
  EXPECT_EQ(foreign.childPoints, 0);
}

// Two points are asked for and one sub-chunk is present. The whole bank is refused, not just the
// curve, and the node already made is released with it.
TEST_F(BankParserTest, ACurveShortOfItsPointsRejectsTheBank) {
  const Bytes file = image_.File(
      {image_.Header("b", 1, 0, 384 + 12),
       Named(image_, "nodes",
             {image_.Node(3, "curve", CurveRecord(2),
                          {image_.Sub("point", Cat({BeFloat(0.0f), BeFloat(0.5f)}))})})});
  EXPECT_EQ(Parse(file, kMoreStandIns), 0u);
  EXPECT_EQ(bank_.nodes.count, 0u);
  EXPECT_TRUE(LockIsFree(bank_));
}

TEST_F(BankParserTest, PositionalSubmixTakesTheLastVectorsAndItsEffects) {
  // Index 41 is the kind at position 42. Filling with 0xFF makes every 16-bit reference -1, so the
  // nodes refer to nothing.
  const Bytes record = Bytes(NodeKinds()[41].record_bytes - 4, 0xFF);
  const Bytes file = image_.File(
      {image_.Header("b", 3, 0, 384 + 356 * 2 + 28),
       Named(
           image_, "nodes",
           {image_.Node(42, "placed", record,
                        {image_.Sub("position", Vector(1, 2, 3)), image_.Sub("effect", Be16(4)),
                         image_.Sub("direction", Vector(0, 1, 0)), image_.Sub("output", Be32(0)),
                         image_.Sub("position", Vector(-5, 6, 7)), image_.Sub("effect", Be16(5))}),
            image_.Node(42, "unplaced", record),
            image_.Node(
                43, "panned", Record(43),
                {image_.Sub("pan_item", Cat({Be32(0x02000000), BeFloat(30.0f), BeFloat(0.75f)})),
                 image_.Sub("effect", Be16(9)), image_.Sub("position", Vector(1, 1, 1)),
                 image_.Sub("pan_item", Cat({Be32(1), BeFloat(-90.0f), BeFloat(1.0f)}))})})});
  ASSERT_EQ(Parse(file, kMoreStandIns), 1u) << cache_->error();
  // Reads the six floats at an offset of the block: position x, y, z, then direction x, y, z.
  auto floats = [this](uint32_t offset) {
    std::vector<float> values;
    for (uint32_t i = 0; i < 6; ++i) {
      values.push_back(LoadBeFloat(bank_.variableBlock + offset + 4 * i));
    }
    return values;
  };
  // The second position sub-chunk overwrites the first, (1, 2, 3), while the single direction
  // replaces the initial (0, 0, 1).
  EXPECT_EQ(floats(384), (std::vector<float>{-5, 6, 7, 0, 1, 0}));
  EXPECT_EQ(floats(384 + 356), (std::vector<float>{0, 0, 0, 0, 0, 1}));  // as initialised
  auto* placed = static_cast<SoundGroupNode*>(bank_.nodes[0]);
  // Effects add up where vectors replace each other: both are kept, in file order. The output
  // sub-chunk is ignored, so there are no children.
  ASSERT_EQ(placed->effects.count, 2u);
  EXPECT_EQ(placed->effects[1], 5);
  EXPECT_EQ(placed->children.count, 0u);

  auto* panned = static_cast<StandInPanned*>(bank_.nodes[2]);
  ASSERT_EQ(panned->items.count, 2u);
  EXPECT_EQ(panned->items[0]->channel, 0x02000000u);
  EXPECT_EQ(panned->items[0]->azimuth, 30.0f);
  EXPECT_EQ(panned->items[0]->gain, 0.75f);
  EXPECT_EQ(panned->items[1]->azimuth, -90.0f);
  ASSERT_EQ(panned->effects.count, 1u);
  EXPECT_EQ(panned->effects[0], 9);
  // The position sub-chunk given to the panned submix must leave its bytes alone. They start at
  // 384 + 2 * 356 = 1096, and the six floats read lie within its 28 bytes.
  EXPECT_EQ(floats(384 + 356 * 2), (std::vector<float>(6, 0.0f)));  // no vectors of its own
}

// An unknown sub-chunk is passed over, but a known one with no data chunk inside is malformed and
// empties the bank.
TEST_F(BankParserTest, AKnownSubChunkWithoutItsDataRejectsTheBank) {
  const Bytes file = image_.File(
      {image_.Header("b", 1, 0, 384 + 44),
       Named(image_, "nodes",
             {image_.Node(39, "player", Record(39), {image_.Named("output", Bytes{})})})});
  EXPECT_EQ(Parse(file, kStandIns), 0u);
  EXPECT_EQ(bank_.nodes.count, 0u);
}

// An update-list kind that counts what the bank calls and claims two running voices.
class CountingNode : public SoundGroupNode {
 public:
  // Claims its voices on every update, which lets the test below see whether the bank's count
  // starts again each time.
  void Update() override {
    ++updates;
    bank->voiceCount += 2;
  }
  void SetupOutputs() override { ++setups; }
  // Keeps the last argument a cue sent. The field starts at -1, which no 16-bit argument can
  // equal.
  void Trigger(uint16_t op) override { triggered = op; }
  int32_t GetTypeId() const override { return 20; }
  int updates = 0;
  int setups = 0;
  int triggered = -1;
};

// Entry 1 of the game's builders is the float variable, kind 2; the counter takes the place of the
// submix at position 41.
const NodeBuilder kCounting[] = {
    GameNodeBuilders()[1],
    {41, &CreatePoolNode<CountingNode>, &InitStandIn<20>},
};

// The block's 412 bytes are 384, two variables of 4 and one cue of 20. The cue's program is three
// words that trigger node 2 with the argument 3.
TEST_F(BankParserTest, OutputSetUpBindsTheTwoVariablesAndTheUpdateRunsNodesAndCues) {
  const Bytes file = image_.File(
      {image_.Header("b", 3, 1, 412),
       Named(
           image_, "nodes",
           {image_.Node(2, "bank_setup", BeFloat(5.0f)),
            image_.Node(2, "bank_update", BeFloat(7.0f)), image_.Node(41, "counter", Record(41))}),
       Named(image_, "cues", {image_.Cue("c", 0, 1, Cat({Be16(0x1000), Be16(2), Be16(3)}))})});
  ASSERT_EQ(Parse(file, kCounting), 1u);
  auto* counter = static_cast<CountingNode*>(bank_.nodes[2]);
  // The update variable's name is passed first, though its node comes second in the bank, so the
  // two indexes checked below show that the names were not swapped.
  SetupBankOutputs(bank_, "bank_update", "bank_setup", true);
  // Setting up the outputs released the lock that the parse had left held, so TearDown must not
  // leave it again.
  held_ = false;
  EXPECT_TRUE(LockIsFree(bank_));
  EXPECT_EQ(bank_.setupVariable, 0);
  EXPECT_EQ(bank_.updateVariable, 1);
  // The set-up resets only its own variable from 5 to 0. The update variable keeps its 7 until the
  // first UpdateSoundBank.
  EXPECT_EQ(bank_.nodes[0]->GetValue(), 0.0f);
  EXPECT_EQ(bank_.nodes[1]->GetValue(), 7.0f);
  EXPECT_EQ(counter->setups, 1);

  TriggerCue(*bank_.cues[0]);
  uint32_t total = 1;
  UpdateSoundBank(bank_, 1e-4f, &total);
  UpdateSoundBank(bank_, 1e-4f, &total);
  EXPECT_TRUE(LockIsFree(bank_));
  EXPECT_EQ(bank_.nodes[1]->GetValue(), 0.0f);
  EXPECT_EQ(counter->updates, 2);
  EXPECT_EQ(counter->triggered, 3);
  // Each update adds the bank's voices to the running total: 1 + 2 + 2 = 5. If the bank's count
  // were not started afresh, the second update would add 4 and give 7.
  EXPECT_EQ(total, 5u);
}

}  // namespace
}  // namespace starvane::sound

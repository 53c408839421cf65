/*
 * Checks the sound bank compiler and dumper against each other and against the packed banks.
 * Source text goes through Compile, which parses and then compiles it into a chunk tree. Tests
 * read header words straight from that tree, or pass it to SaveAndDump to get source text back
 * from a written file. The refusal tests expect Compile to fail and look for the line and the
 * fault in its message. All of them share the keywords and names that Title loads once.
 */
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "sound/banks/big_endian.h"
#include "sound/banks/file_stream.h"
#include "tools/pack/bank_compiler.h"
#include "tools/pack/bank_dump.h"
#include "tools/pack/sound_bank_step.h"

namespace starvane::pack {
namespace {

using sound::Chunk;

// Loaded on the first call and kept for the whole run. The loading lambda returns a value, so it
// can use EXPECT but not ASSERT, which needs a void function. After a failed read the title is
// handed out as far as it was filled, and is not read again.
const SoundBankTitle& Title() {
  static const SoundBankTitle title = [] {
    SoundBankTitle t;
    std::string error;
    EXPECT_TRUE(ReadSoundBankTitle(std::filesystem::path(STARVANE_DATA_DIR) / "title", &t, &error))
        << error;
    return t;
  }();
  return title;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector, not an error.
std::vector<char> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// The && stops at the first stage that fails, so `error` comes from the parser or from the
// compiler, not from both. The file name given here is what the expected messages below begin
// with. With the default empty catalogue no wave names are known.
bool Compile(const std::string& text, sound::ChunkTree* root, std::string* error,
             const WaveCatalog& waves = {}) {
  BankSource source;
  return ParseBankSource("test.bank", text, Title().keywords, &source, error) &&
         CompileBank(source, Title().keywords, Title().names, root, error, waves);
}

// Writes the tree as `name` under the test output folder and dumps that file back as source
// into `text`.
::testing::AssertionResult SaveAndDump(const sound::ChunkTree& root, const std::string& name,
                                       std::string* text) {
  const std::filesystem::path dir = STARVANE_TEST_OUTPUT_DIR;
  std::filesystem::create_directories(dir);
  // The writer takes its chunk names from the title's keywords, the same set that Compile and
  // DumpBankFile use, so the file can be read back.
  sound::ChunkFile writer(Title().keywords.data_names());
  if (!writer.SaveChunkTree((dir / name).string(), root.get())) {
    return ::testing::AssertionFailure() << "writing " << name << ": " << writer.error();
  }
  std::string error;
  if (!DumpBankFile(dir / name, Title(), text, &error)) {
    return ::testing::AssertionFailure() << "dumping " << name << ": " << error;
  }
  return ::testing::AssertionSuccess();
}

// Every sub-chunk kind, lists, strings, cue references and a program with labels.
constexpr char kRichBank[] = R"(bank rich  # a comment
constant one value=1
constant half value=0.5
float_variable thrust start=0.25
curve fade input=thrust
  point key=0 value=0
  node_point key=0.5 node=half
  point key=1 value=1
product scaled children=thrust,half,one
table_lookup table base=-2 input=thrust entries=0.1,-3.5e+20,7
effect_param_30 filter input_1=one
parameter_readback_44 meter
level_crossing edge input=thrust rise_cue=boom fall_cue=start
timer tick rate=one cue=boom
multi_wave_player shot voices=4 wave_bank=effects wave_entry=3 channels=1 volume=fade end_cue=start gate_default=-1
  output node=mix value=2
plain_submix mix
  effect node=filter
  effect node=meter
  output node=room
positional_submix place distance_offset=one cone_outer_effect_level=half
  position x=1 y=2 z=3
  direction x=0 y=0 z=1
panned_submix room value=65535
  pan_item channel=1 azimuth=-0.5 gain=0.75
sine wobble child=thrust

cue start steps=3 stack=3
  PushValue thrust
again:
  PushValue half
  Compare
  JumpIfGreater done
  Add one
  Pop
  Jump again
done: TriggerNode shot 0
  PlayCue boom
  StopCue

cue boom steps=0 stack=0
  End
)";

// Compiling the dump and dumping again must give the same text and the same total chunk size; byte
// equality is left to the packed banks below. The text also has to keep 0.1 and -3.5e+20 in short
// form through their 32-bit floats. Label names do not come back: `again` stands behind PushValue
// and its operand, and the dump calls it at_2.
TEST(BankCompiler, DumpCompilesBackToTheSameBytes) {
  sound::ChunkTree root;
  std::string error;
  ASSERT_TRUE(Compile(kRichBank, &root, &error)) << error;
  std::string text;
  ASSERT_TRUE(SaveAndDump(root, "rich.sbk", &text));
  sound::ChunkTree again;
  // A failure here prints the dump as well, since the line number in `error` refers to that text
  // and not to kRichBank.
  ASSERT_TRUE(Compile(text, &again, &error)) << error << "\n" << text;
  std::string twice;
  ASSERT_TRUE(SaveAndDump(again, "rich_again.sbk", &twice));
  EXPECT_EQ(twice, text);
  EXPECT_EQ(sound::GetChunkTotalSize(again.get()), sound::GetChunkTotalSize(root.get()));
  EXPECT_NE(text.find("entries=0.1,-3.5e+20,7"), std::string::npos) << text;
  EXPECT_NE(text.find("at_2:"), std::string::npos) << text;
}

// Runs each packed bank through files on both sides: dump to text, write the text as source,
// compile that source into a new file, then compare every byte with the packed one. A loss in
// either the dumper or the compiler shows up here.
TEST(BankCompiler, ThePackedBanksCompileBackFromTheirDumps) {
  const std::filesystem::path out = STARVANE_TEST_OUTPUT_DIR;
  std::filesystem::create_directories(out);
  for (const char* bank : {"primary", "secondary"}) {
    SCOPED_TRACE(bank);
    const std::filesystem::path packed =
        std::filesystem::path(STARVANE_GAMEDATA_DIR) / "audio" / (std::string(bank) + ".sbk");
    std::string text;
    std::string error;
    ASSERT_TRUE(DumpBankFile(packed, Title(), &text, &error)) << error;
    const std::filesystem::path source = out / (std::string(bank) + ".bank");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before CompileBankFile opens it.
    std::ofstream(source) << text;
    const std::filesystem::path again = out / (std::string(bank) + "_again.sbk");
    ASSERT_TRUE(CompileBankFile(source, again, Title(), &error)) << error;
    EXPECT_EQ(ReadBytes(again), ReadBytes(packed));
  }
}

// The header is four big-endian words: name index, node count, cue count and the size of the
// variable block. Only top-level statements count as nodes, so the output, point, effect and
// pan_item lines add nothing to the 15.
TEST(BankCompiler, HeaderCountsAndBlockSize) {
  sound::ChunkTree root;
  std::string error;
  ASSERT_TRUE(Compile(kRichBank, &root, &error)) << error;
  // The last child of the root is the data tree, behind the string table. Its first child is the
  // bank, and the bank's first child is the header.
  const Chunk* bank = sound::FirstChild(sound::LastChild(root.get()));
  const Chunk* header = sound::FirstChild(bank);
  ASSERT_EQ(header->size, 16u);
  EXPECT_EQ(sound::LoadBe32(header->data.get() + 4), 15u);  // nodes
  EXPECT_EQ(sound::LoadBe32(header->data.get() + 8), 2u);   // cues
  // 384 + thrust 4 + fade 12 + filter 8 + edge 4 + tick 8 + shot 44 + place 356 + room 28
  // + 2 cues of 20
  EXPECT_EQ(sound::LoadBe32(header->data.get() + 12), 384u + 464u + 40u);
}

// The bank statement's flags and second link follow the header's four counted words, and
// the dump prints them back; a bank without them keeps the 16-byte header.
TEST(BankCompiler, BankFlagsAndTheSecondLinkFollowTheCounts) {
  // `statement` is both the source line to compile and the line the dump must begin with, so it
  // has to be spelled just as the dumper prints it.
  struct Case {
    const char* statement;
    uint32_t size;
    uint32_t flags;
  };
  // 26 sets all three accepted bits, 2 + 8 + 16. Each optional word adds four bytes: 16 for the
  // counted words alone, 20 with flags, 24 with flags and the link.
  for (const Case& c : {Case{"bank b", 16, 0}, Case{"bank b flags=26", 20, 26},
                        Case{"bank b flags=16 second_link=room", 24, 16}}) {
    SCOPED_TRACE(c.statement);
    sound::ChunkTree root;
    std::string error;
    ASSERT_TRUE(Compile(std::string(c.statement) + "\nconstant k value=1\n", &root, &error))
        << error;
    const Chunk* header = sound::FirstChild(sound::FirstChild(sound::LastChild(root.get())));
    ASSERT_EQ(header->size, c.size);
    // A 16-byte header ends where the flags word would begin, so reading offset 16 is only valid
    // from 20 bytes on.
    if (c.size >= 20) {
      EXPECT_EQ(sound::LoadBe32(header->data.get() + 16), c.flags);
    }
    std::string text;
    ASSERT_TRUE(SaveAndDump(root, "flagged.sbk", &text));
    // Only the first line is compared. For the plain bank this also shows that absent flags are
    // not printed as flags=0.
    EXPECT_EQ(text.substr(0, text.find('\n')), c.statement);
  }
  for (const auto& [statement, fault] :
       {std::pair{"bank b flags=4",
                  "test.bank:1: flags=4: the bank flags are the bits 2, 8 and 16"},
        std::pair{"bank b speed=2", "test.bank:1: unknown field 'speed'"}}) {
    sound::ChunkTree root;
    std::string error;
    EXPECT_FALSE(Compile(std::string(statement) + "\n", &root, &error));
    EXPECT_EQ(error, fault);
  }
}

TEST(BankCompiler, RefusesWithTheLine) {
  struct Case {
    const char* what;
    const char* body;  // after "bank b\nconstant k value=1\n"
    // The source line the message must name. It is not always the last one: a stack that is too
    // small is reported at the cue statement, not at the instruction that needs the room.
    int line;
    const char* fault;
  };
  // Many cases sit just past a limit, so that a check which is off by one fails here: 11 voices
  // against 1..10, 2147483648 against the signed 32-bit range, 65536 against 0..65535. Omitted
  // fields are tested too: leaving out `voices` counts as 0, and a constant without a value is
  // refused as a divisor just like one written as 0.
  const Case cases[] = {
      {"unknown kind", "nosuch n\n", 3, "unknown statement"},
      {"unknown field", "sine s child=k pitch=2\n", 3, "unknown field 'pitch'"},
      {"unknown node", "sine s child=nobody\n", 3, "no node of that name"},
      {"duplicate cue", "cue c\n  End\ncue c\n  End\n", 5, "defined twice"},
      {"duplicate node", "constant k value=2\n", 3, "defined twice"},
      {"destination before its feeder",
       "plain_submix mix\nsingle_wave_player p wave_bank=w\n  output node=mix\n", 5,
       "placed before"},
      {"destination not a group", "single_wave_player p wave_bank=w\n  output node=k\n", 4,
       "not a group kind"},
      {"player without output", "single_wave_player p wave_bank=w\n", 3, "has no output"},
      {"stereo one-shots",
       "multi_wave_player p voices=1 channels=2 wave_bank=w\n  output node=mix\nplain_submix mix\n",
       3, "plays mono waves: channels=2"},
      {"stereo music sharing a submix",
       "multi_wave_player p voices=1 channels=1 wave_bank=w\n  output node=mix\n"
       "single_wave_player m channels=2 wave_bank=w\n  output node=mix\nplain_submix mix\n",
       5, "give it a submix of its own"},
      {"effect of another kind", "plain_submix mix\n  effect node=k\n", 4, "not an effect kind"},
      {"effects on a positional submix",
       "effect_param_33 f input_1=k input_2=k\npositional_submix p\n  effect node=f\n", 5,
       "positional submix 'p' takes no effects"},
      {"sub-chunk the kind does not take", "sine s child=k\n  point key=1 value=1\n", 4,
       "takes no 'point'"},
      {"one child", "sum s children=k\n", 3, "fewer than two"},
      {"curve without points", "curve c input=k\n", 3, "has no points"},
      {"curve keys not rising", "curve c\n  point key=1 value=0\n  point key=1 value=1\n", 5,
       "does not rise"},
      {"no voices", "multi_wave_player p wave_bank=w\n", 3, "voices=0 lies outside 1..10"},
      {"eleven voices", "multi_wave_player p voices=11 wave_bank=w\n", 3, "outside 1..10"},
      {"i32 out of range", "table_lookup t base=2147483648\n", 3, "does not fit"},
      {"u16 negative", "panned_submix p value=-1\n", 3, "does not fit"},
      {"float too large", "constant big value=1e39\n", 3, "not a finite 32-bit float"},
      {"stack too small", "cue c stack=1\n  PushValue k\n  Pop\n  End\n", 3, "needs 2"},
      {"stack grows in a loop", "cue c stack=9\nl: PushValue k\n  Jump l\n  End\n", 4,
       "without end"},
      {"jump past the end", "cue c\n  Jump l\n  End\nl:\n", 4, "outside the program"},
      {"unknown label", "cue c\n  Jump nowhere\n  End\n", 4, "not in the cue"},
      {"missing End", "cue c\n  Pop\n", 4, "does not end in End or StopCue"},
      {"operand count", "cue c\n  PushValue\n  End\n", 4, "takes 1 operand"},
      {"argument too large", "cue c\n  TriggerNode k 65536\n  End\n", 4, "0..65535"},
      {"long name", nullptr, 3, "longer than 255 bytes"},
      {"game variable of another kind", "constant thrust value=0\n", 3, "variable the game writes"},
      {"spring dividing by a constant 0",
       "constant zero value=0\nspring s target=k stiffness=k divisor=zero damping=k\n", 4,
       "divisor=zero is a constant of 0; it must be not 0"},
      {"spring dividing by a constant left 0", "constant none\nspring s divisor=none\n", 4,
       "must be not 0"},
      {"negative constant cutoff", "constant low value=-0.5\nlow_pass f input=k cutoff=low\n", 4,
       "cutoff=low is a constant of -0.5; it must be at least 0"},
      {"negative constant high-pass cutoff",
       "constant low value=-1\nhigh_pass f input=k cutoff=low\n", 4, "at least 0"},
      {"fixed bound above the signed range", "fixed_random_int r low=0 high=2147483648\n", 3,
       "does not fit"},
      {"effect without a required input", "effect_param_33 lp input_0=k input_3=k\n", 3,
       "effect_param_33 'lp' needs input_1="},
      {"reverb block without its first input", "effect_param_48 room input_1=k\n", 3,
       "needs input_0="},
      {"native block without a required input", "effect_param_38 room\n", 3, "needs input_0="},
      {"fixed bound below the signed range", "fixed_random_int r low=-2147483649\n", 3,
       "does not fit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A null body marks the one case built at run time: a name of 256 characters, one more than
    // the 255 allowed.
    const std::string body =
        c.body != nullptr ? c.body : "constant " + std::string(256, 'x') + " value=0\n";
    sound::ChunkTree root;
    std::string error;
    EXPECT_FALSE(Compile("bank b\nconstant k value=1\n" + body, &root, &error));
    EXPECT_NE(error.find("test.bank:" + std::to_string(c.line) + ":"), std::string::npos) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
  }
}

// A wave's index is its place in the list, and the number beside its name is its channel count. In
// `effects`, zap is 0, hum is 1 and theme is 2, and theme is the only stereo wave; both waves of
// `loops` are mono.
const WaveCatalog kWaves = {{"effects", {{"zap", 1}, {"hum", 1}, {"theme", 2}}},
                            {"loops", {{"low", 1}, {"high", 1}}}};

// Wave names become indexes when compiled, so the dump shows numbers: hum comes back as 1 and
// theme as 2, while an entry written as 0 stays 0. The bank is found as `Effects` despite the
// capital, and the dump keeps that spelling. The stereo player has its own submix because sharing
// one with mono players is refused.
TEST(BankCompiler, PlayersNameTheirWavesByRecipeName) {
  const std::string text =
      "bank b\n"
      "multi_wave_player shot voices=2 wave_bank=Effects wave_entry=hum channels=1\n"
      "  output node=mix\n"
      "single_wave_player music wave_bank=effects wave_entry=theme channels=2\n"
      "  output node=music_mix\n"
      "single_wave_player by_index wave_bank=effects wave_entry=0 channels=1\n"
      "  output node=mix\n"
      "plain_submix mix\n"
      "plain_submix music_mix\n";
  sound::ChunkTree root;
  std::string error;
  ASSERT_TRUE(Compile(text, &root, &error, kWaves)) << error;
  std::string dump;
  ASSERT_TRUE(SaveAndDump(root, "named_waves.sbk", &dump));
  EXPECT_NE(dump.find("shot voices=2 wave_bank=Effects wave_entry=1"), std::string::npos) << dump;
  EXPECT_NE(dump.find("music wave_bank=effects wave_entry=2"), std::string::npos) << dump;
  EXPECT_NE(dump.find("by_index wave_bank=effects wave_entry=0"), std::string::npos) << dump;
}

TEST(BankCompiler, RefusesWavesThePlayerCannotPlay) {
  struct Case {
    const char* player;
    const char* fault;
  };
  // Entry 3 is the first index past the three waves 0..2. With wave_select any wave of the bank
  // may be picked, so the stereo theme alone is enough to refuse a mono player.
  const Case cases[] = {
      {"wave_bank=effects wave_entry=boom channels=1",
       "wave_entry=boom: wave bank 'effects' has no wave of that name"},
      {"wave_bank=other wave_entry=zap channels=1",
       "wave_entry=zap: no recipe makes a wave bank 'other'"},
      {"wave_bank=effects wave_entry=theme channels=1",
       "player 'p' of channels=1 plays 'theme' of 2 channels"},
      {"wave_bank=effects wave_entry=3 channels=1", "wave_entry=3: wave bank 'effects' holds 3"},
      {"wave_bank=effects wave_select=k channels=1",
       "selects among the waves of 'effects', and 'theme' has 2 channels, not channels=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player);
    sound::ChunkTree root;
    std::string error;
    EXPECT_FALSE(Compile(std::string("bank b\nconstant k value=1\nsingle_wave_player p ") +
                             c.player + "\n  output node=mix\nplain_submix mix\n",
                         &root, &error, kWaves));
    // The player statement is the third line of every source built above, whichever field is at
    // fault.
    EXPECT_NE(error.find("test.bank:3:"), std::string::npos) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
  }
  // The same selection is accepted for `loops`, where every wave has the one channel the player
  // asks for. This shows that the last refusal comes from the stereo wave and not from wave_select
  // itself.
  sound::ChunkTree root;
  std::string error;
  EXPECT_TRUE(
      Compile("bank b\nconstant k value=1\nsingle_wave_player p wave_bank=loops "
              "wave_select=k channels=1\n  output node=mix\nplain_submix mix\n",
              &root, &error, kWaves))
      << error;
}

TEST(BankCompiler, RefusesKeywordsThatWouldHoldData) {
  // A copy, because Title is shared by the other tests and must keep its real keywords.
  SoundBankTitle title = Title();
  title.keywords.kinds[5] = "data";
  BankSource source;
  std::string error;
  // Parsing has to succeed first: the clash of names is found by CompileBank. The source uses no
  // node at all, so the keyword set itself is refused, not a statement that uses it.
  ASSERT_TRUE(ParseBankSource("test.bank", "bank b\n", title.keywords, &source, &error));
  sound::ChunkTree root;
  EXPECT_FALSE(CompileBank(source, title.keywords, title.names, &root, &error));
  EXPECT_NE(error.find("equals the header or data chunk name"), std::string::npos) << error;
}

}  // namespace
}  // namespace starvane::pack

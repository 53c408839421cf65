// Bank files made by hand to hurt the parser: nesting at and past the reader's depth, header
// counts above what the file holds, repeated sections and a chunk more than the header
// counts (the records' own counts are among the malformed banks of the parser's tests).
// Each is refused with its own error naming the file, and the load allocates at most a small
// multiple of the file's size, whatever its counts ask for.
#include <functional>

#include <spdlog/sinks/ringbuffer_sink.h>

#include <gtest/gtest.h>

#include "kiln/logging/logging.h"
#include "sound/banks/bank_parser.h"
#include "sound/banks/big_endian.h"
#include "sound/banks/chunk_io.h"
#include "tests/sound_banks/bank_image.h"
#include "tests/sound_banks/heap_counter.h"

namespace starvane::sound {
namespace {

using test::Be16;
using test::Be32;
using test::BeFloat;
using test::Bytes;
using test::Cat;

Bytes Section(test::BankImage& image, std::string_view name, std::initializer_list<Bytes> parts) {
  return image.Named(name, Cat(parts));
}

// `levels` empty containers of a foreign name, each inside the one before.
Bytes Nested(test::BankImage& image, uint32_t levels) {
  const uint32_t tag = NamedTag(image.Str("deep"));
  Bytes bytes(size_t{levels} * 8);
  for (uint32_t k = 0; k < levels; ++k) {
    StoreBe32(bytes.data() + 8 * k, tag);
    StoreBe32(bytes.data() + 8 * k + 4, 8 * (levels - k));
  }
  return bytes;
}

// A bank of one plain submix whose foreign sub-chunk nests `levels` deep: the submix chunk
// sits at level 4 below the root, so its innermost container at level 4 + levels.
Bytes NestedBank(test::BankImage& i, uint32_t levels) {
  return i.File({i.Header("b", 1, 0, 384),
                 Section(i, "nodes", {i.Node(41, "mix", {}, {Nested(i, levels)})})});
}

Bytes Variable(test::BankImage& i, std::string_view name) {
  return i.Node(2, name, BeFloat(1.0f));
}

struct Hostile {
  const char* what;
  std::function<Bytes(test::BankImage&)> file;
  const char* fault;
};

const Hostile kHostile[] = {
    {"nesting one level past the cap",
     [](test::BankImage& i) { return NestedBank(i, kMaxChunkLevel - 3); },
     "Chunk file bad.sbk: chunks nest more than 64 levels deep"},
    {"60,000 nested containers", [](test::BankImage& i) { return NestedBank(i, 60000); },
     "Chunk file bad.sbk: chunks nest more than 64 levels deep"},
    {"a header counting more nodes than the node list holds",
     [](test::BankImage& i) {
       return i.File({i.Header("b", 32767, 0, 388), Section(i, "nodes", {Variable(i, "v")})});
     },
     "Sound bank bad.sbk: a header counting 32767 nodes and 0 cues for 1 node and 0 cue chunks"},
    {"a header counting more cues than the cue list holds",
     [](test::BankImage& i) {
       return i.File(
           {i.Header("b", 0, 32767, 404), Section(i, "cues", {i.Cue("c", 0, 0, Be16(0))})});
     },
     "Sound bank bad.sbk: a header counting 0 nodes and 32767 cues for 0 node and 1 cue chunks"},
    {"a variable block larger than its nodes and cues use",
     [](test::BankImage& i) {
       return i.File({i.Header("b", 1, 0, 0x7FFFFFF0), Section(i, "nodes", {Variable(i, "v")})});
     },
     "Sound bank bad.sbk: a variable block of 2147483632 bytes where its nodes and cues use 388"},
    {"a repeated header",
     [](test::BankImage& i) {
       return i.File({i.Header("b", 0, 0, 384), i.Header("b", 0, 0, 384)});
     },
     "Sound bank bad.sbk: a second header"},
    {"a repeated node list",
     [](test::BankImage& i) {
       return i.File({i.Header("b", 2, 0, 392), Section(i, "nodes", {Variable(i, "a")}),
                      Section(i, "nodes", {Variable(i, "b")})});
     },
     "Sound bank bad.sbk: a second nodes section"},
    {"a repeated cue list",
     [](test::BankImage& i) {
       return i.File({i.Header("b", 0, 2, 424), Section(i, "cues", {i.Cue("a", 0, 0, Be16(0))}),
                      Section(i, "cues", {i.Cue("b", 0, 0, Be16(0))})});
     },
     "Sound bank bad.sbk: a second cues section"},
    {"one node chunk more than the header counts",
     [](test::BankImage& i) {
       return i.File(
           {i.Header("b", 1, 0, 392), Section(i, "nodes", {Variable(i, "a"), Variable(i, "b")})});
     },
     "Sound bank bad.sbk: more node chunks than the header's 1"},
    {"one cue chunk more than the header counts",
     [](test::BankImage& i) {
       return i.File({i.Header("b", 0, 1, 424),
                      Section(i, "cues", {i.Cue("a", 0, 0, Be16(0)), i.Cue("b", 0, 0, Be16(0))})});
     },
     "Sound bank bad.sbk: more cue chunks than the header's 1"},
};

struct Outcome {
  uint32_t parsed;
  size_t peak;  // bytes held at once while loading and parsing
};

Outcome Load(const Bytes& file) {
  test::MemoryFiles files;
  files.Add("bad.sbk", file);
  PagePool pool;
  SoundBank bank(pool);
  const test::HeapPeak peak;
  ChunkFileCache cache(test::TestKeywords().data_names(), files.Opener());
  const uint32_t parsed = ParseSoundBank(bank, "bad.sbk", nullptr, {test::TestKeywords(), cache});
  cache.ClearChunkFileCache();
  if (parsed == 1) {
    console::kernel::RtlLeaveCriticalSection(&bank.lock);
  }
  return {parsed, peak.bytes()};
}

TEST(HostileBanks, AreRefusedByNameWithinASmallMultipleOfTheirSize) {
  auto log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(1);
  kiln::AddSink(log);
  for (const Hostile& h : kHostile) {
    SCOPED_TRACE(h.what);
    test::BankImage image;
    const Bytes file = h.file(image);
    const Outcome outcome = Load(file);
    EXPECT_EQ(outcome.parsed, 0u);
    const std::vector<std::string> lines = log->last_formatted(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[error]"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(h.fault), std::string::npos) << lines[0];
    EXPECT_LE(outcome.peak, test::LoadHeapBound(file.size()))
        << outcome.peak << " bytes held for a file of " << file.size();
  }
  kiln::RemoveSink(log);
}

TEST(HostileBanks, NestingUpToTheCapIsRead) {
  test::BankImage image;
  const Bytes file = NestedBank(image, kMaxChunkLevel - 4);
  const Outcome outcome = Load(file);
  EXPECT_EQ(outcome.parsed, 1u);
  EXPECT_LE(outcome.peak, test::LoadHeapBound(file.size()));
}

}  // namespace
}  // namespace starvane::sound

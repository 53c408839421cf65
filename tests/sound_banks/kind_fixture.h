// A bank for the value kinds' tests: probe nodes that answer set values and count their
// reads, kinds loaded from records through the game's builders, cues whose requests the
// tests read, and a sound clock the tests drive by hand.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "sound/banks/cue.h"
#include "sound/banks/node_builders.h"
#include "sound/banks/sound_bank.h"
#include "sound/banks/sound_node.h"
#include "sound/engine/sound_engine.h"
#include "tests/sound_banks/memory_files.h"

namespace starvane::sound::test {

// Answers its values in turn, repeating the last one.
class ProbeNode : public SoundNode {
 public:
  float GetValue() override;

  std::vector<float> values;
  uint32_t reads = 0;
};

// A record: the name index 0, then the fields in order.
class Record {
 public:
  Record() { U32(0); }
  Record& I16(int16_t v);
  Record& U32(uint32_t v);
  Record& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  Record& F32(float v);
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

class KindTest : public ::testing::Test {
 protected:
  // Tuning from the packed title data, the clock at tick 1 of 60 a second, the shared
  // generator at 0.
  KindTest();

  int16_t Probe(std::initializer_list<float> values);
  ProbeNode& probe(int16_t index) { return static_cast<ProbeNode&>(*bank.nodes[index]); }
  void Set(int16_t index, float value) { probe(index).values = {value}; }

  // A node of kind `position`, built from `record` by the game's builder, with its share of
  // the variable block.
  template <typename T>
  T& Load(uint32_t position, const Record& record) {
    return static_cast<T&>(*bank.nodes[LoadNode(position, record)]);
  }
  int16_t LoadNode(uint32_t position, const Record& record);

  int16_t AddCue();
  // The cue's play request, cleared by reading it.
  bool TakeRequest(int16_t cue);

  void Tick() { ++SoundGlobals().soundTickCount; }

  PagePool pool;
  SoundBank bank{pool};
  uint32_t cursor = kBankFixedBytes;

 private:
  int16_t Append(SoundNode* node);
};

}  // namespace starvane::sound::test

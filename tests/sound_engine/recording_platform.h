// A recording stand-in for the console calls of the sound engine: audio calls are
// journalled with their arguments, voice states are set by the test, and files come from
// memory (looked up ignoring case, as the game data is) with their opens counted.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/audio/audio_types.h"

namespace starvane::testing {

struct AudioCall {
  std::string name;
  console::AudioVoice* voice = nullptr;
  float value = 0.0f;                          // volume, pitch or parameter value
  uint8_t effectIndex = 0;                     // SetParameters
  uint32_t parameter = 0;                      // SetParameters
  console::WavePacket packet;                  // SubmitPacket
  console::SourceVoiceDescription source;      // CreateSourceVoice
  console::SubmixVoiceDescription submix;      // CreateSubmixVoice
  std::vector<console::ChannelMapEntry> map;   // SetOutputMapping
  bool mapEntriesNull = false;                 // SetOutputMapping without entries
  std::vector<console::RoutingLevel> routing;  // SetOutputRouting
};

struct RecordingPlatform {
  std::vector<AudioCall> calls;
  std::map<console::AudioVoice*, bool> running;
  int32_t initializeResult = console::kAudioOk;
  bool failVoiceCreation = false;
  uintptr_t nextVoice = 0x1000;

  struct MemoryFile {
    std::vector<uint8_t> bytes;
    int opens = 0;
  };
  std::map<std::string, MemoryFile> files;  // by lower-case path
  bool failReads = false;
  bool failPhysicalAlloc = false;

  void AddFile(const std::string& path, std::vector<uint8_t> bytes);
  int Opens(const std::string& path);
  std::vector<std::string> Names() const;
  // The calls of one name, in order.
  std::vector<AudioCall> Calls(const std::string& name) const;
};

// Installs a fresh recording platform for each test and restores the console's calls.
class RecordingPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  RecordingPlatform& platform();
};

}  // namespace starvane::testing

/*
 * Puts a recording fake in place of the audio platform calls, so that tests can see what effect
 * nodes send. SetUp installs the fake, an updated node then calls it, and each set call is copied
 * into a list at file level until a take method hands the list over and empties it. Nodes are
 * loaded from small records into the fixture's bank and bound by pointing their effect binding at
 * its voice holder.
 */
#include "tests/sound_banks/effect_kind_fixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "console/audio/audio_effect.h"
#include "game/core/title_data.h"
#include "sound/banks/node_kinds.h"
#include "sound/engine/platform_calls.h"

namespace starvane::sound::test {
namespace {

// The fake's lambdas capture nothing and reach the running test through this pointer, so only one
// test can be set up at a time.
EffectKindTest* active_test = nullptr;
std::vector<ParameterCall> calls;

ParameterCall Recorded(console::AudioVoice* voice, uint8_t effect, uint32_t parameter,
                       uint32_t kind, const void* value) {
  ParameterCall call{voice, effect, parameter, kind, 0.0f, {}};
  if (kind == console::kParameterKindBlock) {
    const auto* descriptor = static_cast<const console::ParameterBlockDescriptor*>(value);
    const auto* bytes = static_cast<const uint8_t*>(descriptor->block);
    // The bytes are copied during the call, so the record does not depend on how long the sender
    // keeps its block.
    call.block.assign(bytes, bytes + descriptor->size);
  } else {
    std::memcpy(&call.value, value, sizeof(float));
  }
  return call;
}

}  // namespace

void EffectKindTest::SetUp() {
  active_test = this;
  // The list outlives each test, so calls that an earlier test did not take are dropped here.
  calls.clear();
  SetEffectBlockTuning(PackedBlockTuning());
  SoundPlatformCalls fake;
  fake.setParameters = [](console::AudioVoice* voice, uint8_t effect, uint32_t parameter,
                          uint32_t kind, const void* value) {
    calls.push_back(Recorded(voice, effect, parameter, kind, value));
    return console::kAudioOk;
  };
  fake.getParameters = [](console::AudioVoice* voice, uint8_t effect, uint32_t parameter,
                          uint32_t kind, console::ParameterValue* value) {
    active_test->reads.push_back({voice, effect, parameter, kind, 0.0f, {}});
    value->value = active_test->readAnswer;
    return console::kAudioOk;
  };
  SetSoundPlatformCalls(fake);
}

void EffectKindTest::TearDown() {
  // The fake goes first, since its read call uses active_test.
  SetSoundPlatformCalls(SoundPlatformCalls{});
  active_test = nullptr;
}

SoundNode& EffectKindTest::LoadKind(int32_t type_id, const std::vector<int16_t>& inputs) {
  Record record;
  for (const int16_t input : inputs) {
    record.I16(input);
  }
  return *bank.nodes[LoadNode(FindNodeKindByTypeId(type_id)->position, record)];
}

SoundNode& EffectKindTest::LoadBound(int32_t type_id, const std::vector<int16_t>& inputs,
                                     uint32_t position) {
  SoundNode& node = LoadKind(type_id, inputs);
  *node.GetEffectBinding() = {&holder, position};
  return node;
}

std::vector<int16_t> EffectKindTest::Probes(const std::vector<float>& values) {
  std::vector<int16_t> indices;
  for (const float value : values) {
    indices.push_back(Probe({value}));
  }
  return indices;
}

std::vector<ParameterCall> EffectKindTest::TakeCalls() {
  return std::exchange(calls, {});
}

std::vector<uint32_t> EffectKindTest::TakeParameters() {
  std::vector<uint32_t> parameters;
  for (const ParameterCall& call : TakeCalls()) {
    parameters.push_back(call.parameter);
  }
  return parameters;
}

const EffectBlockTuning& EffectKindTest::PackedBlockTuning() {
  // The image is read and bound on the first call and shared by later tests in the process.
  static const EffectBlockTuning tuning = [] {
    std::ifstream file(std::filesystem::path(STARVANE_GAMEDATA_DIR) / "default.xex",
                       std::ios::binary);
    const std::vector<uint8_t> image(std::istreambuf_iterator<char>(file), {});
    return BindEffectBlockTuning(TitleData(image));
  }();
  return tuning;
}

}  // namespace starvane::sound::test

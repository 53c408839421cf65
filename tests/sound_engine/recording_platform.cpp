/*
 * Stands in for the console's audio, file and memory calls while a sound engine test runs. The
 * fixture creates one recorder and installs a table of plain functions; these carry no context
 * argument, so they all reach the recorder through a file-level pointer. Audio calls append to its
 * journal or read its voice states, file calls serve its in-memory files, and its flags make
 * chosen calls fail. Teardown checks for files left open and takes the table out before the
 * recorder goes.
 */
#include "tests/sound_engine/recording_platform.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "console/audio/audio_effect.h"
#include "kiln/base/string_util.h"
#include "sound/engine/platform_calls.h"

namespace starvane::testing {
namespace {

RecordingPlatform* active = nullptr;

// Voices are just distinct non-null addresses, 0x1000, 0x1010 and so on. Nothing lies behind them,
// so they may be compared and used as keys but not dereferenced.
console::AudioVoice* NewVoice() {
  auto* voice = reinterpret_cast<console::AudioVoice*>(active->nextVoice);
  active->nextVoice += 0x10;
  return voice;
}

// The reference points into the journal vector and is good only until the next Record, which may
// reallocate it. Callers fill in the arguments at once.
AudioCall& Record(const char* name, console::AudioVoice* voice) {
  AudioCall call;
  call.name = name;
  call.voice = voice;
  active->calls.push_back(call);
  return active->calls.back();
}

int32_t Initialize(const console::AudioInitRecord* record) {
  AudioCall& call = Record("Initialize", nullptr);
  // Packs both counts into one number: 6 speakers and 3 stages give 603. They can be told apart as
  // long as there are fewer than 100 stages.
  call.value = float(record->speaker_count) * 100.0f + float(record->stage_count);
  return active->initializeResult;
}

int32_t CreateSource(const console::SourceVoiceDescription* description,
                     console::AudioVoice** voice) {
  *voice = active->failVoiceCreation ? nullptr : NewVoice();
  // A failed creation is journalled too, with a null voice, so tests can see that it was tried.
  Record("CreateSourceVoice", *voice).source = *description;
  return active->failVoiceCreation ? console::kAudioFailure : console::kAudioOk;
}

int32_t CreateSubmix(const console::SubmixVoiceDescription* description,
                     console::AudioVoice** voice) {
  *voice = NewVoice();
  // Submix voices are created even when failVoiceCreation is set; that flag covers source voices
  // alone.
  Record("CreateSubmixVoice", *voice).submix = *description;
  return console::kAudioOk;
}

int32_t Submit(console::AudioVoice* voice, const console::WavePacket* packet, uint32_t) {
  Record("SubmitPacket", voice).packet = *packet;
  return console::kAudioOk;
}

int32_t Start(console::AudioVoice* voice, uint32_t) {
  Record("Start", voice);
  active->running[voice] = true;
  return console::kAudioOk;
}

int32_t StopNow(console::AudioVoice* voice) {
  Record("StopNow", voice);
  active->running[voice] = false;
  return console::kAudioOk;
}

// Not journalled, so however often the engine polls a voice, the recorded call order stays the
// same. A voice that was never started reads as not running, since the map lookup inserts false.
int32_t GetState(console::AudioVoice* voice, console::AudioVoiceState* state) {
  state->flags = active->running[voice] ? console::kVoiceStateRunning : 0;
  return console::kAudioOk;
}

uint32_t QueryCount(console::AudioVoice* voice) {
  Record("QueryCount", voice);
  // A fixed value that a test can recognise when the engine passes it on.
  return 1234;
}

int32_t SetPitch(console::AudioVoice* voice, float semitones) {
  Record("SetPitch", voice).value = semitones;
  return console::kAudioOk;
}

int32_t SetVolume(console::AudioVoice* voice, float volume) {
  Record("SetVolume", voice).value = volume;
  return console::kAudioOk;
}

int32_t SetOutputMapping(console::AudioVoice* voice, const console::VoiceOutput* output) {
  AudioCall& call = Record("SetOutputMapping", voice);
  EXPECT_EQ(output->entry_count, 1);
  EXPECT_EQ(output->entries[0].destination, nullptr);
  const console::ChannelMap* map = output->entries[0].channel_map;
  // Notes a null entry pointer separately, because an empty map would otherwise look the same as
  // one with no entries given.
  call.mapEntriesNull = map->entries == nullptr;
  if (map->entries != nullptr) {
    call.map.assign(map->entries, map->entries + map->entry_count);
  }
  return console::kAudioOk;
}

int32_t SetOutputRouting(console::AudioVoice* voice, const console::OutputRouting* routing) {
  AudioCall& call = Record("SetOutputRouting", voice);
  EXPECT_EQ(routing->entry_count, 1);
  EXPECT_EQ(routing->entries[0].output_index, 0);
  const console::RoutingLevels* levels = routing->entries[0].levels;
  // Copies the levels, so the journal stays valid after the caller's array is gone.
  call.routing.assign(levels->entries, levels->entries + levels->entry_count);
  return console::kAudioOk;
}

int32_t SetParameters(console::AudioVoice* voice, uint8_t effect_index, uint32_t parameter,
                      uint32_t kind, const void* value) {
  AudioCall& call = Record("SetParameters", voice);
  call.effectIndex = effect_index;
  call.parameter = parameter;
  // A wrong kind fails the test without stopping the call, and the value is then still read as a
  // float.
  EXPECT_EQ(kind, console::kParameterKindFloat);
  call.value = *static_cast<const float*>(value);
  return console::kAudioOk;
}

int32_t Release(console::AudioVoice* voice) {
  Record("Release", voice);
  return console::kAudioOk;
}

// Files: handle n + 1 is the n-th open; each open reads from the start.
struct OpenFile {
  // Null once the handle is closed.
  RecordingPlatform::MemoryFile* file = nullptr;
  size_t position = 0;
};
// Slots are not reused within a test, so a closed handle stays recognisable instead of naming a
// later file. The file pointers stay good while files are added, since map nodes do not move.
std::vector<OpenFile> openFiles;

console::kernel::Handle CreateFile(const char* path, uint32_t, uint32_t, const void*, uint32_t,
                                   uint32_t, console::kernel::Handle) {
  auto found = active->files.find(kiln::string::to_lower_ascii(path));
  if (found == active->files.end()) {
    return console::kernel::kInvalidHandleValue;
  }
  // Only opens that find a file are counted; each one gets its own slot and read position.
  ++found->second.opens;
  openFiles.push_back({&found->second, 0});
  return static_cast<console::kernel::Handle>(openFiles.size());
}

// Turns a handle into its slot, so handle 3 is index 2. Zero, a number never handed out and a
// closed handle all fail the test and give null, which callers turn into a failure result.
OpenFile* FindOpen(console::kernel::Handle handle) {
  if (handle == 0 || handle > openFiles.size() || openFiles[handle - 1].file == nullptr) {
    ADD_FAILURE() << "file handle " << handle << " is not open";
    return nullptr;
  }
  return &openFiles[handle - 1];
}

uint32_t GetFileSize(console::kernel::Handle handle, uint32_t*) {
  OpenFile* open = FindOpen(handle);
  return open != nullptr ? static_cast<uint32_t>(open->file->bytes.size())
                         : console::kernel::kInvalidFileSize;
}

bool ReadFile(console::kernel::Handle handle, void* buffer, uint32_t count, uint32_t* read, void*) {
  OpenFile* open = FindOpen(handle);
  if (open == nullptr || active->failReads) {
    *read = 0;
    return false;
  }
  // Reads stop at the end of the file: with 10 bytes, position 8 and a count of 4, 2 bytes arrive.
  // A further read succeeds with 0 bytes, which is how the caller sees the end.
  const size_t n = std::min<size_t>(count, open->file->bytes.size() - open->position);
  // An empty file's data pointer may be null, which memcpy must not be given even for zero bytes.
  if (n > 0) {
    std::memcpy(buffer, open->file->bytes.data() + open->position, n);
  }
  open->position += n;
  *read = static_cast<uint32_t>(n);
  return true;
}

bool CloseHandle(console::kernel::Handle handle) {
  OpenFile* open = FindOpen(handle);
  if (open == nullptr) {
    return false;
  }
  // Clearing the pointer makes any later use of the handle fail and satisfies the leak check in
  // TearDown.
  open->file = nullptr;
  return true;
}

// Exactly the size asked for, so AddressSanitizer sees any read past the image.
void* PhysicalAlloc(uint32_t size, uint32_t, uint32_t alignment, uint32_t) {
  if (active->failPhysicalAlloc) {
    return nullptr;
  }
  // PhysicalFree passes a fixed 2048 to the aligned delete, which must match the alignment used
  // here.
  EXPECT_EQ(alignment, 2048u);
  return ::operator new(size, std::align_val_t(alignment));
}

void PhysicalFree(void* block) {
  ::operator delete(block, std::align_val_t(2048));
}

}  // namespace

void RecordingPlatform::AddFile(const std::string& path, std::vector<uint8_t> bytes) {
  // Adding a path again replaces its bytes but keeps its open count.
  files[kiln::string::to_lower_ascii(path)].bytes = std::move(bytes);
}

int RecordingPlatform::Opens(const std::string& path) {
  return files[kiln::string::to_lower_ascii(path)].opens;
}

std::vector<std::string> RecordingPlatform::Names() const {
  std::vector<std::string> names;
  for (const AudioCall& call : calls) {
    names.push_back(call.name);
  }
  return names;
}

std::vector<AudioCall> RecordingPlatform::Calls(const std::string& name) const {
  std::vector<AudioCall> found;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
               [&](const AudioCall& call) { return call.name == name; });
  return found;
}

void RecordingPlatformTest::SetUp() {
  // The recorder must exist before the table is installed, since any call through the table uses
  // it.
  active = new RecordingPlatform();
  openFiles.clear();
  SoundPlatformCalls calls;
  calls.audioInitialize = &Initialize;
  calls.createSourceVoice = &CreateSource;
  calls.createSubmixVoice = &CreateSubmix;
  calls.submitPacket = &Submit;
  calls.start = &Start;
  calls.stopNow = &StopNow;
  calls.getState = &GetState;
  calls.queryCount = &QueryCount;
  calls.setPitch = &SetPitch;
  calls.setVolume = &SetVolume;
  calls.setOutputMapping = &SetOutputMapping;
  calls.setOutputRouting = &SetOutputRouting;
  calls.release = &Release;
  calls.setParameters = &SetParameters;
  calls.createFile = &CreateFile;
  calls.getFileSize = &GetFileSize;
  calls.readFile = &ReadFile;
  calls.closeHandle = &CloseHandle;
  calls.physicalAlloc = &PhysicalAlloc;
  calls.physicalFree = &PhysicalFree;
  SetSoundPlatformCalls(calls);
}

void RecordingPlatformTest::TearDown() {
  for (const OpenFile& open : openFiles) {
    EXPECT_EQ(open.file, nullptr) << "a file was left open";
  }
  SetSoundPlatformCalls(SoundPlatformCalls{});
  delete active;
  active = nullptr;
}

RecordingPlatform& RecordingPlatformTest::platform() {
  return *active;
}

}  // namespace starvane::testing

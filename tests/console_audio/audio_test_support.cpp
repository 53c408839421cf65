#include "tests/console_audio/audio_test_support.h"

#include <algorithm>
#include <array>
#include <map>
#include <new>
#include <utility>

#include "console/audio/effect_registry.h"
#include "console/audio/pcm_format.h"

namespace console::testing {
namespace {

// Owns the journals for the life of the program. Each is allocated separately, so the raw pointers
// held by slots and effects stay good as the map grows.
std::map<std::string, std::unique_ptr<EffectJournal>>& Journals() {
  static std::map<std::string, std::unique_ptr<EffectJournal>> journals;
  return journals;
}

class RecordingEffect final : public AudioEffect {
 public:
  RecordingEffect(EffectJournal* journal, int number) : journal_(journal), number_(number) {}
  uint32_t AddRef() override { return ++references_; }
  // Counts the call and returns what is left. The object does not delete itself at zero, because
  // its memory came from the host's allocator.
  uint32_t Release() override {
    ++instance().releases;
    return --references_;
  }
  int32_t GetInfo(EffectInfo* info) override {
    ++instance().info_calls;
    info->buffer_mode = journal_->buffer_mode;
    info->count = 1;
    return kEffectOk;
  }
  int32_t GetParameter(uint8_t index, uint32_t, ParameterValue* out) override {
    *out = ParameterValue{};
    if (index >= 4) {
      return kEffectBadParameter;
    }
    // Each index has its own recognisable value, such as 2.5 for index 2, so a mixed-up index
    // shows in the result.
    out->value = static_cast<float>(index) + 0.5f;
    return kEffectOk;
  }
  int32_t SetParameter(uint8_t index, uint32_t kind, const void* value) override {
    // Counting and the callback come before the index check, so rejected calls are seen too,
    // though they add nothing to the recorded parameters.
    ++instance().set_calls;
    if (journal_->on_set_parameter) {
      journal_->on_set_parameter();
    }
    if (index >= 4) {
      return kEffectBadParameter;
    }
    // Only float values are read through the pointer; any other kind is recorded as -1.
    float recorded = kind == kParameterKindFloat ? *static_cast<const float*>(value) : -1.0f;
    instance().parameters.emplace_back(index, recorded);
    return kEffectOk;
  }
  int32_t GetInit(uint32_t* init_word) override {
    *init_word = instance().init_word;
    return kEffectOk;
  }
  int32_t Process(AudioBuffer* input, AudioBuffer* output) override {
    // The effect works in place, so the host must pass one buffer as both input and output.
    EXPECT_EQ(input, output);
    AudioBufferDescriptor descriptor;
    AudioGetBufferDescriptor(input, &descriptor);
    auto& record = instance();
    ++record.frames;
    record.channel_count = descriptor.channel_count;
    // Taken before the transform runs, so it shows what the host delivered and not what this
    // effect made of it.
    record.first_sample = descriptor.samples[0];
    journal_->process_order.push_back(number_);
    if (journal_->transform) {
      journal_->transform(descriptor.samples, descriptor.channel_count);
    }
    return kEffectOk;
  }

 private:
  // Looked up by number on each use, because creating another instance can reallocate the vector
  // and leave a stored reference dangling.
  EffectJournal::Instance& instance() { return journal_->instances[number_]; }

  EffectJournal* journal_;
  int number_;
  // Starts at one: whoever creates the effect already holds a reference.
  uint32_t references_ = 1;
};

// Factories are plain function pointers, so each registered class gets its own
// trampoline bound to its journal.
constexpr size_t kMaxClasses = 24;
// Maps a slot number to its journal; an entry is null until a class is registered in that slot.
std::array<EffectJournal*, kMaxClasses> class_journals{};

// Builds an instance in memory from the host's allocator. If the allocation fails, the status is
// still ok, the effect pointer is null and no instance is added to the journal.
int32_t CreateFor(EffectJournal* journal, const EffectInitRecord* init, EffectAllocator* allocator,
                  AudioEffect** out) {
  void* block = allocator->Alloc(journal->alloc_size);
  if (block == nullptr) {
    *out = nullptr;
    return kEffectOk;
  }
  EffectJournal::Instance instance;
  instance.init_word = init->init_word;
  journal->instances.push_back(instance);
  // Ties the object to the journal's default 64-byte request, so a new field that outgrows it
  // stops the build instead of overrunning the block.
  static_assert(sizeof(RecordingEffect) <= 64);
  *out = new (block) RecordingEffect(journal, static_cast<int>(journal->instances.size() - 1));
  return kEffectOk;
}

// Each slot number yields a separate function with the plain signature the registry needs. The
// journal is looked up at call time, so the table of functions can exist before any journal does.
template <size_t kSlot>
int32_t Create(const EffectInitRecord* init, EffectAllocator* allocator, AudioEffect** out) {
  return CreateFor(class_journals[kSlot], init, allocator, out);
}

// Reports a size that is set independently of the one the factory requests, so a test can make the
// two disagree.
template <size_t kSlot>
int32_t QuerySize(const EffectInitRecord*, uint32_t* size) {
  *size = class_journals[kSlot]->query_size;
  return kEffectOk;
}

template <size_t... kSlots>
constexpr std::array<EffectClass, kMaxClasses> MakeClasses(std::index_sequence<kSlots...>) {
  return {EffectClass{"", &Create<kSlots>, &QuerySize<kSlots>}...};
}

// Every test program initialises the library once, with the recording back end active.
class AudioEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    // The back end has to be active before initialisation, which is when the library looks for it.
    // It is deactivated afterwards, so later code finds no active system.
    kiln::audio::SetActiveAudioSystem(&TestBackEnd());
    AudioInitRecord record;
    ASSERT_EQ(AudioInitialize(&record), kAudioOk);
    kiln::audio::SetActiveAudioSystem(nullptr);
  }
};
// Runs during static initialisation, before the tests start. GoogleTest takes ownership of the
// environment and deletes it.
[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new AudioEnvironment());

}  // namespace

RecordingBackEnd& TestBackEnd() {
  static RecordingBackEnd back_end;
  return back_end;
}

std::vector<uint8_t> MakePcm(const std::vector<float>& interleaved) {
  std::vector<uint8_t> bytes(interleaved.size() * kPcmBytesPerSample);
  for (size_t i = 0; i < interleaved.size(); ++i) {
    // Clamping comes before the narrowing cast: 1.0 scales to 32768, one more than 16 bits can
    // hold, and becomes 32767, while -1.0 maps exactly to -32768.
    double scaled = std::clamp(std::round(interleaved[i] * 32768.0), -32768.0, 32767.0);
    EncodePcmSample(static_cast<int16_t>(scaled), &bytes[i * kPcmBytesPerSample]);
  }
  return bytes;
}

std::vector<float> Sine(double frequency, double amplitude, uint32_t frames, uint32_t rate) {
  std::vector<float> samples(frames);
  for (uint32_t i = 0; i < frames; ++i) {
    // The phase is computed from the index each time, so rounding errors do not build up over long
    // signals. The product is already a double when it is divided by the rate.
    samples[i] = static_cast<float>(amplitude * std::sin(2.0 * kPi * frequency * i / rate));
  }
  return samples;
}

// An incomplete last frame is dropped by the division. Channel 2 of 6 reads positions 2, 8, 14 and
// so on.
std::vector<float> ChannelOf(const std::vector<float>& interleaved, uint32_t channels,
                             uint32_t channel) {
  std::vector<float> out(interleaved.size() / channels);
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = interleaved[i * channels + channel];
  }
  return out;
}

// Covers begin up to but not including end, which must be larger, or the mean divides by zero.
double Rms(const std::vector<float>& samples, size_t begin, size_t end) {
  double sum = 0.0;
  for (size_t i = begin; i < end; ++i) {
    sum += static_cast<double>(samples[i]) * samples[i];
  }
  return std::sqrt(sum / static_cast<double>(end - begin));
}

// Assumes samples at the library's own rate, whatever rate the source had. The range needs at
// least two samples, since the window's first weight is zero and would leave nothing to divide by.
double TonePower(const std::vector<float>& samples, size_t begin, size_t end, double frequency) {
  double omega = 2.0 * kPi * frequency / kAudioSampleRate;
  double n = static_cast<double>(end - begin);
  double re = 0.0;
  double im = 0.0;
  double window_sum = 0.0;
  for (size_t i = begin; i < end; ++i) {
    double k = static_cast<double>(i - begin);
    // A Hann window keeps strong components elsewhere from leaking in.
    double w = 0.5 - 0.5 * std::cos(2.0 * kPi * k / n);
    // Correlating with both cosine and sine makes the result independent of the tone's phase.
    re += w * samples[i] * std::cos(omega * k);
    im -= w * samples[i] * std::sin(omega * k);
    window_sum += w;
  }
  // A tone of amplitude A gives a correlation of about A times half the window sum, so this
  // scaling returns A^2 / 2, or 0.125 for amplitude 0.5.
  return 2.0 * (re * re + im * im) / (window_sum * window_sum);
}

// Names must be new within the program: reusing one would destroy the earlier journal while its
// slot still points to it.
EffectJournal& RegisterRecordingEffect(const std::string& name) {
  static const std::array<EffectClass, kMaxClasses> classes =
      MakeClasses(std::make_index_sequence<kMaxClasses>());
  auto& journals = Journals();
  // Read before the lookup below, which inserts an entry and changes the size.
  size_t slot = journals.size();
  EXPECT_LT(slot, kMaxClasses);
  auto& journal = journals[name];
  journal = std::make_unique<EffectJournal>();
  // Bound before registration, so the class's functions have a journal by the time the host can
  // call them.
  class_journals[slot] = journal.get();
  EffectClass effect_class = classes[slot];
  effect_class.name = name;
  RegisterEffectClass(effect_class);
  return *journal;
}

// The packet data is a fixture member and is destroyed after this runs, so the PCM bytes outlive
// the voices that play them.
void AudioTest::TearDown() {
  ReleaseVoices();
}

void AudioTest::ReleaseVoices() {
  for (AudioVoice* voice : voices_) {
    EXPECT_EQ(AudioVoiceRelease(voice), kAudioOk);
  }
  // Emptying the list lets a test call this early without a second release at tear-down.
  voices_.clear();
}

AudioVoice* AudioTest::MakeSource(uint8_t channels, uint32_t rate, uint8_t type) {
  SourceVoiceDescription description;
  description.sample_type = type;
  // PCM sources give their channel count here; other sample types give 1 and state the channels
  // only in the stream field.
  description.count = type == kSampleTypePcm ? channels : 1;
  description.stream_channels = channels;
  description.sample_rate = rate;
  AudioVoice* voice = nullptr;
  EXPECT_EQ(AudioCreateSourceVoice(&description, &voice), kAudioOk);
  voices_.push_back(voice);
  return voice;
}

AudioVoice* AudioTest::MakeSubmix(uint8_t channels, uint8_t stage, const EffectChain* chain) {
  SubmixVoiceDescription description;
  description.channels = channels;
  description.stage = stage;
  description.effect_chain = chain;
  AudioVoice* voice = nullptr;
  EXPECT_EQ(AudioCreateSubmixVoice(&description, &voice), kAudioOk);
  voices_.push_back(voice);
  return voice;
}

void AudioTest::Play(AudioVoice* voice, const std::vector<float>& interleaved, uint32_t channels,
                     uint32_t loop_count, uint32_t loop_start_frame, uint32_t loop_frames) {
  // The packet carries a raw pointer to these bytes. Each buffer has its own allocation, so adding
  // more packets does not move it.
  packets_.push_back(std::make_unique<std::vector<uint8_t>>(MakePcm(interleaved)));
  const std::vector<uint8_t>& bytes = *packets_.back();
  uint32_t frame_bytes = channels * kPcmBytesPerSample;
  WavePacket packet;
  packet.data = bytes.data();
  packet.length = static_cast<uint32_t>(bytes.size());
  packet.loop_count = loop_count;
  // Loop positions arrive in frames but the packet wants bytes: in 16-bit stereo a frame is 4
  // bytes, so frame 100 becomes 400.
  packet.loop_start = loop_start_frame * frame_bytes;
  packet.loop_length = loop_frames * frame_bytes;
  ASSERT_EQ(AudioVoiceSubmitPacket(voice, &packet, 1), kAudioOk);
  ASSERT_EQ(AudioVoiceStart(voice, 0), kAudioOk);
}

void AudioTest::Route(AudioVoice* voice, AudioVoice* destination,
                      const std::vector<ChannelMapEntry>& levels) {
  // These three structures point to one another and to the caller's levels, and live only until
  // this call returns. The count is 8 bits wide, so at most 255 levels fit.
  ChannelMap map{static_cast<uint8_t>(levels.size()), levels.data()};
  VoiceOutputEntry entry{destination, &map};
  VoiceOutput output{1, &entry};
  ASSERT_EQ(AudioVoiceSetOutputMapping(voice, &output), kAudioOk);
}

std::vector<float> AudioTest::Render(uint32_t frames) {
  EXPECT_EQ(frames % kAudioFrameSamples, 0u) << "keep the mixer's frames aligned";
  // Sized for the full master width, so channel c of frame f is at f * kAudioMaxChannels + c.
  std::vector<float> out(static_cast<size_t>(frames) * kAudioMaxChannels);
  AudioOutput().Render(out.data(), frames);
  return out;
}

// For a voice the test releases itself: it only leaves the list, so the fixture does not release
// it again.
void AudioTest::Forget(AudioVoice* voice) {
  std::erase(voices_, voice);
}

}  // namespace console::testing

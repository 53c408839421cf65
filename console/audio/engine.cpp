/*
 * Keeps the voices in a handle table that owns them, beside two lists of raw pointers that the
 * mixer walks. The Add calls fill table and list together and Release clears both, so a listed
 * pointer lives as long as its table entry. RenderFrame passes both lists to the mixer as they
 * stand.
 */
#include "console/audio/engine.h"

#include <algorithm>

namespace console::audio {

Engine& Engine::Get() {
  static Engine* engine = new Engine();  // the mixer thread may outlive static destruction
  return *engine;
}

bool Engine::Initialize(const AudioInitRecord& record) {
  if (initialized_) {
    return false;
  }
  initialized_ = true;
  stage_count_ = record.stage_count;
  return true;
}

AudioVoice* Engine::AddSource(std::unique_ptr<SourceVoice> voice) {
  // The raw pointer is taken first, because the move on the next line leaves `voice` empty.
  sources_.push_back(voice.get());
  return voices_.Add(std::move(voice));
}

AudioVoice* Engine::AddSubmix(std::unique_ptr<SubmixVoice> voice) {
  // After every submix of its stage or an earlier one: a stage mixes in creation order.
  auto later = std::upper_bound(
      submixes_.begin(), submixes_.end(), voice.get(),
      [](const SubmixVoice* a, const SubmixVoice* b) { return a->stage() < b->stage(); });
  // With stages 0, 1, 1, 2 in the list, a new stage 1 voice goes in just before the 2.
  submixes_.insert(later, voice.get());
  return voices_.Add(std::move(voice));
}

SourceVoice* Engine::FindSource(AudioVoice* handle) const {
  Voice* voice = voices_.Find(handle);
  return voice != nullptr && voice->kind() == Voice::Kind::kSource
             ? static_cast<SourceVoice*>(voice)
             : nullptr;
}

SubmixVoice* Engine::FindSubmix(AudioVoice* handle) const {
  Voice* voice = voices_.Find(handle);
  return voice != nullptr && voice->kind() == Voice::Kind::kSubmix
             ? static_cast<SubmixVoice*>(voice)
             : nullptr;
}

bool Engine::Release(AudioVoice* handle) {
  std::unique_ptr<Voice> voice = voices_.Remove(handle);
  if (voice == nullptr) {
    return false;
  }
  // `voice` still owns the object, so its address leaves the lists and routes before the object is
  // destroyed on return.
  std::erase(sources_, voice.get());
  std::erase(submixes_, voice.get());
  // These routes are erased rather than nulled, since a null destination means the master mix.
  auto drop_routes_into = [&](Voice* other) {
    std::erase_if(other->routes,
                  [&](const VoiceRoute& route) { return route.destination == voice.get(); });
  };
  std::for_each(sources_.begin(), sources_.end(), drop_routes_into);
  std::for_each(submixes_.begin(), submixes_.end(), drop_routes_into);
  return true;
}

void Engine::RenderFrame(float* master, EffectFaultLog& faults) {
  mixer_.RenderFrame(sources_, submixes_, master, faults);
}

}  // namespace console::audio

#include "console/audio/effect_registry.h"

#include <map>
#include <mutex>

#include "kiln/base/never_destroyed.h"

namespace console {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, EffectClass, std::less<>> classes;
};

// Every submix voice the title makes looks its effect classes up here, whenever it makes it.
Registry& GetRegistry() {
  static kiln::NeverDestroyed<Registry> registry;
  return *registry;
}

}  // namespace

uint8_t EffectBypass = 0;

void AudioGetBufferDescriptor(const AudioBuffer* buffer, AudioBufferDescriptor* descriptor) {
  descriptor->channel_count = buffer->channel_count;
  descriptor->samples = buffer->samples;
}

void RegisterEffectClass(EffectClass effect_class) {
  auto& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  std::string name = effect_class.name;
  registry.classes.insert_or_assign(std::move(name), std::move(effect_class));
}

// Classes are registered once at start-up before any voice exists; the pointer stays
// valid because registration never removes a class.
const EffectClass* FindEffectClass(std::string_view name) {
  auto& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.classes.find(name);
  return it == registry.classes.end() ? nullptr : &it->second;
}

}  // namespace console

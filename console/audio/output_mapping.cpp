/*
 * Translates the callers' records into the level matrices that the mixer reads. BuildRoutes
 * replaces a voice's whole route list, and ApplyRouting later adjusts levels within that list,
 * addressing routes by their position in it. Both check the complete record before they change
 * anything. A null destination in a route stands for the master mix.
 */
#include "console/audio/output_mapping.h"

#include <cmath>

#include "console/audio/audio_library.h"
#include "kiln/logging/logging.h"

namespace console::audio {
namespace {

// Logs the reason and returns the error code, so a failed check can leave in one statement.
// `index` counts output entries, not the entries of a channel map.
int32_t Refuse(const char* what, uint32_t index) {
  KILN_LOG_WARN(KILN_LOG_CATEGORY("audio"), "Voice output refused: {} (entry {})", what, index);
  return kAudioInvalidArgument;
}

// A submix's output must reach a submix of a later stage, which the mixer runs after it.
bool FeedsLaterStage(const Voice& voice, const Voice& destination) {
  // A source may feed any submix, because all sources are mixed before the first submix runs.
  if (voice.kind() != Voice::Kind::kSubmix) {
    return true;
  }
  // Equal stages are refused as well: they run in creation order, so the destination might already
  // have been mixed. The strict order also rules out loops. The cast of `destination` needs the
  // caller to have checked its kind first.
  return static_cast<const SubmixVoice&>(destination).stage() >
         static_cast<const SubmixVoice&>(voice).stage();
}

}  // namespace

VoiceRoute DefaultRoute(uint8_t channels) {
  VoiceRoute route;
  if (channels == 1) {
    route.Map(0, kiln::audio::kFrontLeft, kMonoDefaultLevel);
    route.Map(0, kiln::audio::kFrontRight, kMonoDefaultLevel);
  } else {
    for (uint8_t channel = 0; channel < channels; ++channel) {
      route.Map(channel, channel, 1.0f);
    }
  }
  return route;
}

uint8_t DestinationChannels(const VoiceRoute& route) {
  return route.destination != nullptr ? route.destination->channels() : kAudioMaxChannels;
}

int32_t BuildRoutes(const Voice& voice, const VoiceOutput& record, const VoiceTable& voices,
                    std::vector<VoiceRoute>* routes) {
  if (record.entry_count > 0 && record.entries == nullptr) {
    return Refuse("the output record has no entries", 0);
  }
  // An entry that names no destination keeps the target of the voice's first current route. A
  // voice that feeds submix A therefore stays on A, and one without routes goes to the master.
  Voice* default_destination = voice.routes.empty() ? nullptr : voice.routes[0].destination;
  // Built aside, so that a refusal halfway leaves the caller's list alone. A record with no
  // entries is accepted and gives an empty list, after which the voice is heard nowhere.
  std::vector<VoiceRoute> built(record.entry_count);
  for (uint32_t i = 0; i < record.entry_count; ++i) {
    const VoiceOutputEntry& entry = record.entries[i];
    VoiceRoute& route = built[i];
    route.destination = default_destination;
    if (entry.destination != nullptr) {
      route.destination = voices.Find(entry.destination);
      if (route.destination == nullptr || route.destination->kind() != Voice::Kind::kSubmix) {
        return Refuse("the destination is not a submix voice", i);
      }
      if (route.destination == &voice || !FeedsLaterStage(voice, *route.destination)) {
        return Refuse("a submix may only feed a submix of a later stage", i);
      }
    }
    const ChannelMap* map = entry.channel_map;
    if (map == nullptr || (map->entry_count > 0 && map->entries == nullptr)) {
      return Refuse("the channel map is missing", i);
    }
    uint8_t destination_channels = DestinationChannels(route);
    for (uint32_t k = 0; k < map->entry_count; ++k) {
      const ChannelMapEntry& level = map->entries[k];
      // Tested before the channel range, so a non-finite level refuses the record even on a
      // channel that would be skipped.
      if (!std::isfinite(level.level)) {
        return Refuse("a channel level is not finite", i);
      }
      // Levels for channels that either side lacks are dropped without an error; for a mono voice
      // only input channel 0 counts.
      if (level.input_channel < voice.channels() && level.output_channel < destination_channels) {
        route.Map(level.input_channel, level.output_channel, level.level);
      }
    }
  }
  *routes = std::move(built);
  return kAudioOk;
}

// Routing arrives every frame, so a refusal is only reported by its result. Its levels
// replace the channel map's, so an output mapped at 0.0 is heard once routed.
int32_t ApplyRouting(Voice& voice, const OutputRouting& routing) {
  if (routing.entry_count > 0 && routing.entries == nullptr) {
    return kAudioInvalidArgument;
  }
  // This pass only checks and the next one only writes, so a bad last entry cannot leave the
  // earlier ones applied.
  for (uint32_t i = 0; i < routing.entry_count; ++i) {
    const OutputRoutingEntry& entry = routing.entries[i];
    const RoutingLevels* levels = entry.levels;
    if (entry.output_index >= voice.routes.size()) {
      return kAudioInvalidArgument;
    }
    if (levels == nullptr || (levels->entry_count > 0 && levels->entries == nullptr)) {
      return kAudioInvalidArgument;
    }
    for (uint32_t k = 0; k < levels->entry_count; ++k) {
      if (!std::isfinite(levels->entries[k].level)) {
        return kAudioInvalidArgument;
      }
    }
  }
  for (uint32_t i = 0; i < routing.entry_count; ++i) {
    const OutputRoutingEntry& entry = routing.entries[i];
    VoiceRoute& route = voice.routes[entry.output_index];
    uint8_t destination_channels = DestinationChannels(route);
    for (uint32_t k = 0; k < entry.levels->entry_count; ++k) {
      const RoutingLevel& level = entry.levels->entries[k];
      // An output channel beyond the destination's is skipped, while an output index beyond the
      // routes was refused above.
      if (level.output_channel < destination_channels) {
        route.SetRoutedLevel(level.output_channel, level.level);
      }
    }
  }
  return kAudioOk;
}

}  // namespace console::audio

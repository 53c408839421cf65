// The option items of the control and sound screens: each changes the claimed
// controller's settings on left and right, and labels itself with the current value.
#include <fmt/format.h>

#include "game/core/control_settings.h"
#include "game/core/float_ops.h"
#include "game/core/game_flow_state.h"
#include "game/core/strings.h"
#include "game/frontend/front_end_tuning.h"
#include "game/frontend/menu.h"
#include "game/frontend/options_menu.h"
#include "sound/engine/sound_system.h"

namespace starvane {
namespace {

constexpr uint32_t kStringMusicVolume = 14;
constexpr uint32_t kStringEffectsVolume = 15;

struct ControlOption {
  uint32_t bit;
  uint32_t label;
  uint32_t values[2];  // bit clear, bit set
};
constexpr ControlOption kMoveOption = {kSchemeMoveRightStick, 20, {16, 17}};
constexpr ControlOption kAimOption = {kSchemeAimRightStick, 21, {16, 17}};
constexpr ControlOption kBombOption = {kSchemeBombShoulders, 22, {18, 19}};

// GetControlSettings clamps a negative claim to 0 and one above 3 to 3.
ControlSettings& ClaimedSettings() {
  return *GetControlSettings(GetGameFlowState().claimedController);
}

void MarkChanged() {
  SettingsChanged() = 1;
}

// Left turns the option off, right turns it on; pressing towards its state does nothing.
void ToggleControlOption(const MenuInput& input, uint32_t bit) {
  ControlSettings& settings = ClaimedSettings();
  if ((settings.schemeBits & bit) != 0 && (input.pressed & kMenuLeft) != 0) {
    PlayPrimaryCue(kCueSelect);
    MarkChanged();
    settings.schemeBits &= ~bit;
  }
  if ((settings.schemeBits & bit) == 0 && (input.pressed & kMenuRight) != 0) {
    PlayPrimaryCue(kCueSelect);
    MarkChanged();
    settings.schemeBits |= bit;
  }
}

float LimitVolume(float v) {
  const OptionsLayout& options = GetFrontEndTuning().options;
  if (!(v > 0.0f)) {
    return options.volumeFloor;
  }
  return v < 1.0f ? v : GetFrontEndTuning().fadeCap;
}

// At a limit the press still marks the settings changed, without a sound.
void AdjustVolume(const MenuInput& input, float& volume) {
  const float step = GetFrontEndTuning().options.volumeStep;
  if ((input.pressed & kMenuLeft) != 0) {
    if (volume > 0.0f) {
      PlayPrimaryCue(kCueSelect);
    }
    MarkChanged();
    volume = LimitVolume(volume - step);
  }
  if ((input.pressed & kMenuRight) != 0) {
    if (volume < 1.0f) {
      PlayPrimaryCue(kCueSelect);
    }
    MarkChanged();
    volume = LimitVolume(volume + step);
  }
}

template <typename... Args>
void WriteLabel(char* buffer, size_t size, const std::string& format, const Args&... args) {
  if (size == 0) {
    return;
  }
  const auto result = fmt::format_to_n(buffer, size - 1, fmt::runtime(format), args...);
  *result.out = '\0';
}

void ControlOptionLabel(char* buffer, size_t size, const ControlOption& option) {
  const bool set = (ClaimedSettings().schemeBits & option.bit) != 0;
  WriteLabel(buffer, size, GetFrontEndTuning().options.controlFormats[set ? 1 : 0],
             GetString(option.label), GetString(option.values[set ? 1 : 0]));
}

void VolumeLabel(char* buffer, size_t size, uint32_t label, float volume) {
  const OptionsLayout& options = GetFrontEndTuning().options;
  // Any stored volume shows as it is: past 1.0 above 100, below 0.0 at 0 or less.
  const int32_t percent = TruncateToInt32(volume * options.percentScale + options.percentOffset);
  const size_t format = percent <= 0 ? 0 : (percent < 100 ? 1 : 2);
  WriteLabel(buffer, size, options.volumeFormats[format], GetString(label), percent);
}

}  // namespace

void ToggleMoveOption(MenuInput* input) {
  ToggleControlOption(*input, kMoveOption.bit);
}
void ToggleAimOption(MenuInput* input) {
  ToggleControlOption(*input, kAimOption.bit);
}
void ToggleBombOption(MenuInput* input) {
  ToggleControlOption(*input, kBombOption.bit);
}

void AdjustEffectsVolume(MenuInput* input) {
  AdjustVolume(*input, ClaimedSettings().effectsVolume);
}
void AdjustMusicVolume(MenuInput* input) {
  AdjustVolume(*input, ClaimedSettings().musicVolume);
}

void MoveOptionLabel(char* buffer, size_t size) {
  ControlOptionLabel(buffer, size, kMoveOption);
}
void AimOptionLabel(char* buffer, size_t size) {
  ControlOptionLabel(buffer, size, kAimOption);
}
void BombOptionLabel(char* buffer, size_t size) {
  ControlOptionLabel(buffer, size, kBombOption);
}

void EffectsVolumeLabel(char* buffer, size_t size) {
  VolumeLabel(buffer, size, kStringEffectsVolume, ClaimedSettings().effectsVolume);
}
void MusicVolumeLabel(char* buffer, size_t size) {
  VolumeLabel(buffer, size, kStringMusicVolume, ClaimedSettings().musicVolume);
}

}  // namespace starvane

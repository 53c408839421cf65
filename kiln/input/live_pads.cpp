/*
 * Collects SDL events into one record per pad and two sets of keys, and merges them into a single
 * state when a pad is read. HandleEvent passes device changes to AddController and
 * RemoveController and applies buttons, axes and keys itself. A press is stored twice: as held,
 * which the release undoes, and as pressed since the last read, which outlives the release until
 * Read uses it up. The mutex guards the records and key sets, since events and reads come from
 * different threads.
 */
#include "kiln/input/live_pads.h"

#include <algorithm>
#include <cstdlib>

#include "kiln/logging/logging.h"

namespace kiln::input {
namespace {

struct ButtonMap {
  SDL_GameControllerButton sdl;
  uint16_t bit;
};

constexpr ButtonMap kControllerButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kButtonDpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kButtonDpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kButtonDpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kButtonDpadRight},
    {SDL_CONTROLLER_BUTTON_START, kButtonStart},
    {SDL_CONTROLLER_BUTTON_BACK, kButtonBack},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, kButtonLeftThumb},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kButtonRightThumb},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kButtonLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kButtonRightShoulder},
    {SDL_CONTROLLER_BUTTON_A, kButtonA},
    {SDL_CONTROLLER_BUTTON_B, kButtonB},
    {SDL_CONTROLLER_BUTTON_X, kButtonX},
    {SDL_CONTROLLER_BUTTON_Y, kButtonY},
};

struct KeyButton {
  SDL_Scancode key;
  uint16_t bit;
};

constexpr KeyButton kKeyButtons[] = {
    {SDL_SCANCODE_RETURN, kButtonStart},
    {SDL_SCANCODE_BACKSPACE, kButtonBack},
    {SDL_SCANCODE_SPACE, kButtonA},
    {SDL_SCANCODE_ESCAPE, kButtonB},
    {SDL_SCANCODE_X, kButtonX},
    {SDL_SCANCODE_Y, kButtonY},
    {SDL_SCANCODE_Q, kButtonLeftShoulder},
    {SDL_SCANCODE_E, kButtonRightShoulder},
};

constexpr int16_t kFullDeflection = 32767;

// SDL's stick Y grows downwards; ours grows upwards.
int16_t FlipAxis(int16_t value) {
  // Negating -32768 gives 32768, one more than int16_t holds, so that value becomes full
  // deflection instead.
  return value == INT16_MIN ? kFullDeflection : static_cast<int16_t>(-value);
}

// Adding half the divisor rounds to the nearest step: 16384 gives (4177920 + 16383) / 32767 = 128.
// Negative input counts as a released trigger.
uint8_t TriggerByte(int16_t value) {
  int scaled = (std::max<int>(value, 0) * 255 + kFullDeflection / 2) / kFullDeflection;
  return static_cast<uint8_t>(std::min(scaled, 255));
}

// The stronger of two deflections, so a key press is not lost to a resting stick.
int16_t Stronger(int16_t a, int16_t b) {
  // The comparison ignores the sign, and a tie keeps `a`, which is the controller's value in
  // Read's calls.
  return std::abs(int{b}) > std::abs(int{a}) ? b : a;
}

uint32_t InputCategory() {
  return KILN_LOG_CATEGORY("input");
}

}  // namespace

LivePads::LivePads(bool keyboard_pad) : keyboard_pad_(keyboard_pad) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    controllers_started_ = true;
  } else {
    KILN_LOG_WARN(InputCategory(), "Game controllers unavailable: {}", SDL_GetError());
  }
}

LivePads::~LivePads() {
  for (Controller& pad : pads_) {
    // Controllers are closed while the subsystem that opened them is still running.
    if (pad.device != nullptr) {
      SDL_GameControllerClose(pad.device);
    }
  }
  // SDL counts the starts of a subsystem, so a quit without a successful start here could end
  // someone else's use of it.
  if (controllers_started_) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
}

bool LivePads::Read(uint32_t pad, PadState* state) {
  if (pad >= kPadCount) {
    return false;
  }
  std::lock_guard lock(mutex_);
  Controller& controller = pads_[pad];
  bool keyboard = keyboard_pad_ && pad == 0;
  // With the keyboard pad on, pad 0 counts as connected even when no controller is plugged in.
  if (controller.device == nullptr && !keyboard) {
    return false;
  }
  PadState merged = controller.state;
  merged.buttons |= controller.pressed_since_read;
  // The latch is used up by one read: a tap shows as down once, and the next read sees only what
  // is still held.
  controller.pressed_since_read = 0;
  if (keyboard) {
    PadState keys = KeyboardState();
    // Must come after KeyboardState, which looks in this set for keys already released again.
    keys_pressed_since_read_.clear();
    merged.buttons |= keys.buttons;
    merged.left_trigger = std::max(merged.left_trigger, keys.left_trigger);
    merged.right_trigger = std::max(merged.right_trigger, keys.right_trigger);
    merged.thumb_lx = Stronger(merged.thumb_lx, keys.thumb_lx);
    merged.thumb_ly = Stronger(merged.thumb_ly, keys.thumb_ly);
    merged.thumb_rx = Stronger(merged.thumb_rx, keys.thumb_rx);
    merged.thumb_ry = Stronger(merged.thumb_ry, keys.thumb_ry);
  }
  // The assignment below replaces the whole state, so the caller's packet number is carried over
  // first.
  merged.packet_number = state->packet_number;
  *state = merged;
  return true;
}

void LivePads::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device `which` is a device index; in the removal, button and axis events it
      // is the instance id that FindController looks for.
      AddController(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      RemoveController(event.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      std::lock_guard lock(mutex_);
      Controller* controller = FindController(event.cbutton.which);
      // A controller that was given no pad has no record, so its events are dropped.
      if (controller == nullptr) {
        break;
      }
      for (const ButtonMap& map : kControllerButtons) {
        if (map.sdl == event.cbutton.button) {
          if (event.type == SDL_CONTROLLERBUTTONDOWN) {
            controller->state.buttons |= map.bit;
            controller->pressed_since_read |= map.bit;
          } else {
            // Only the held bit goes; pressed_since_read keeps the press for the next read.
            controller->state.buttons &= static_cast<uint16_t>(~map.bit);
          }
        }
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      std::lock_guard lock(mutex_);
      Controller* controller = FindController(event.caxis.which);
      if (controller == nullptr) {
        break;
      }
      PadState& state = controller->state;
      int16_t value = event.caxis.value;
      switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          state.thumb_lx = value;
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          state.thumb_ly = FlipAxis(value);
          break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
          state.thumb_rx = value;
          break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
          state.thumb_ry = FlipAxis(value);
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          state.left_trigger = TriggerByte(value);
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          state.right_trigger = TriggerByte(value);
          break;
        default:
          break;
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      std::lock_guard lock(mutex_);
      if (event.type == SDL_KEYDOWN) {
        keys_down_.insert(event.key.keysym.scancode);
        keys_pressed_since_read_.insert(event.key.keysym.scancode);
      } else {
        // The key stays in keys_pressed_since_read_, so a quick tap still reaches the next read of
        // pad 0.
        keys_down_.erase(event.key.keysym.scancode);
      }
      break;
    }
    default:
      break;
  }
}

void LivePads::AddController(int device_index) {
  // Opened before the mutex is taken, so readers do not wait on the device. From here each path
  // must either store the handle in a pad or close it.
  SDL_GameController* device = SDL_GameControllerOpen(device_index);
  if (device == nullptr) {
    KILN_LOG_WARN(InputCategory(), "Could not open game controller {}: {}", device_index,
                  SDL_GetError());
    return;
  }
  SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(device));
  std::lock_guard lock(mutex_);
  // Opening a controller that is already open returns the same handle with its use count raised;
  // the close gives back only that extra use.
  if (FindController(instance) != nullptr) {
    SDL_GameControllerClose(device);  // already ours; SDL reports a device once per open
    return;
  }
  // Takes the lowest free pad: with 0 and 2 in use, the new controller lands on 1.
  auto free_pad = std::find_if(pads_.begin(), pads_.end(),
                               [](const Controller& pad) { return pad.device == nullptr; });
  if (free_pad == pads_.end()) {
    KILN_LOG_INFO(InputCategory(), "Game controller '{}' ignored: four are in use",
                  SDL_GameControllerName(device));
    SDL_GameControllerClose(device);
    return;
  }
  *free_pad = Controller{device, instance, PadState{}};
  KILN_LOG_INFO(InputCategory(), "Game controller '{}' on pad {}", SDL_GameControllerName(device),
                free_pad - pads_.begin());
}

void LivePads::RemoveController(SDL_JoystickID instance) {
  std::lock_guard lock(mutex_);
  Controller* controller = FindController(instance);
  if (controller == nullptr) {
    return;
  }
  KILN_LOG_INFO(InputCategory(), "Game controller left pad {}", controller - pads_.data());
  // The handle is closed before the record is reset, which would lose it. The reset also clears
  // held buttons and latches, so nothing stays pressed for the next controller on this pad.
  SDL_GameControllerClose(controller->device);
  *controller = Controller{};
}

// Call with mutex_ held, and use the result only while holding it, since the record can be reset
// or reused afterwards. The device test skips free pads.
LivePads::Controller* LivePads::FindController(SDL_JoystickID instance) {
  for (Controller& pad : pads_) {
    if (pad.device != nullptr && pad.instance == instance) {
      return &pad;
    }
  }
  return nullptr;
}

// Takes no lock itself: the caller holds mutex_, and a second lock on it here would deadlock.
PadState LivePads::KeyboardState() const {
  auto down = [this](SDL_Scancode key) {
    return keys_down_.count(key) != 0 || keys_pressed_since_read_.count(key) != 0;
  };
  auto axis = [&](SDL_Scancode negative, SDL_Scancode positive) {
    // Opposite keys cancel out: D alone gives 32767, A alone -32767, both together 0.
    int value = (down(positive) ? kFullDeflection : 0) - (down(negative) ? kFullDeflection : 0);
    return static_cast<int16_t>(value);
  };
  PadState state;
  for (const KeyButton& key : kKeyButtons) {
    if (down(key.key)) {
      state.buttons |= key.bit;
    }
  }
  state.left_trigger = down(SDL_SCANCODE_LSHIFT) ? 255 : 0;
  state.right_trigger = down(SDL_SCANCODE_RSHIFT) ? 255 : 0;
  state.thumb_lx = axis(SDL_SCANCODE_A, SDL_SCANCODE_D);
  state.thumb_ly = axis(SDL_SCANCODE_S, SDL_SCANCODE_W);
  state.thumb_rx = axis(SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT);
  state.thumb_ry = axis(SDL_SCANCODE_DOWN, SDL_SCANCODE_UP);
  return state;
}

}  // namespace kiln::input

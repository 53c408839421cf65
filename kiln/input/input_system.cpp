/*
 * Stands between a pad source and the console's controller query. GetState reads the source,
 * blanks the controls while input is inactive, and returns a stored state whose packet number
 * moves only when the controls differ from the last report. Events reach the source through a
 * handler registered on the SDL context, which is removed on destruction or when another context
 * is attached. A global atomic pointer, which does not own the system, tells the query which one
 * to use.
 */
#include "kiln/input/input_system.h"

#include <atomic>
#include <string>

#include "kiln/chrono/frame_clock.h"
#include "kiln/cvar/runtime_flags.h"
#include "kiln/input/input_script.h"
#include "kiln/input/live_pads.h"
#include "kiln/logging/logging.h"
#include "kiln/ui/sdl_windowed_app_context.h"
#include "kiln/ui/window.h"

namespace kiln::input {
namespace {

std::atomic<InputSystem*> active_input{nullptr};

}  // namespace

InputSystem::InputSystem(std::unique_ptr<PadSource> source) : source_(std::move(source)) {}

InputSystem::~InputSystem() {
  // The handler captures `this`, so it has to go before the source it calls is destroyed.
  if (context_ != nullptr) {
    context_->RemoveEventHandler(event_handler_);
  }
}

void InputSystem::AttachContext(ui::SDLWindowedAppContext& context) {
  if (context_ != nullptr) {
    context_->RemoveEventHandler(event_handler_);
  }
  context_ = &context;
  event_handler_ =
      context.AddEventHandler([this](const SDL_Event& event) { source_->HandleEvent(event); });
}

void InputSystem::AttachWindow(ui::Window* window) {
  // A window is only ever made on the SDL context.
  if (auto* context = dynamic_cast<ui::SDLWindowedAppContext*>(&window->app_context())) {
    AttachContext(*context);
  }
}

void InputSystem::SetActiveCallback(std::function<bool()> is_active) {
  std::lock_guard lock(mutex_);
  is_active_ = std::move(is_active);
}

bool InputSystem::GetState(uint32_t user_index, PadState* state) {
  if (user_index >= kPadCount) {
    return false;
  }
  std::lock_guard lock(mutex_);
  PadState& reported = reported_[user_index];
  PadState now;
  // The source is read even while input is inactive, so presses latched by live pads are used up
  // then and do not surface later.
  bool connected = source_->Read(user_index, &now);
  // The callback runs under mutex_, so it must not call GetState or SetActiveCallback on this
  // system.
  if (!connected || (is_active_ && !is_active_())) {
    now = PadState{};
  }
  // From rest, pressing A moves the packet number from 0 to 1; further reads with A held keep 1.
  if (!now.SameControls(reported)) {
    now.packet_number = reported.packet_number + 1;
    reported = now;
  }
  *state = reported;
  return connected;
}

void SetActiveInputSystem(InputSystem* input) {
  active_input.store(input);
}

InputSystem* GetActiveInputSystem() {
  return active_input.load();
}

std::unique_ptr<InputSystem> CreateDefaultInputSystem(bool controllers_only) {
  std::string script_path = FLAGS_kiln_input_script.get();
  if (script_path.empty()) {
    return std::make_unique<InputSystem>(std::make_unique<LivePads>(!controllers_only));
  }
  std::string error;
  std::optional<InputScript> script =
      InputScript::Load(script_path, &kiln::chrono::PresentedFrameCount, &error);
  if (!script) {
    KILN_LOG_ERROR(KILN_LOG_CATEGORY("input"), "Input script {}", error);
    return nullptr;
  }
  KILN_LOG_INFO(KILN_LOG_CATEGORY("input"), "Pads follow the input script {}", script_path);
  return std::make_unique<InputSystem>(std::make_unique<InputScript>(std::move(*script)));
}

}  // namespace kiln::input

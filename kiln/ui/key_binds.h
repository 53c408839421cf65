// Key binds: named actions run on the UI thread when their key is pressed. The window's
// key events reach them through ProcessKeyEvent, which an input listener calls.
#pragma once

#include <functional>
#include <string_view>

#include "kiln/ui/ui_event.h"

namespace kiln::ui {

using BindAction = std::function<void()>;

// Binds `action` to the key named `key` (see key_names.h), replacing a bind of the same
// name. False (logged) when the key name is unknown.
bool RegisterBind(std::string_view name, std::string_view key, std::string_view description,
                  BindAction action);
void UnregisterBind(std::string_view name);

// Runs the binds of a newly pressed key (not of a held key's repeats) and marks the event
// handled when one ran.
void ProcessKeyEvent(KeyEvent& event);

}  // namespace kiln::ui

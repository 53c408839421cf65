// Registered by a static constructor, before main runs, and kept until the process ends: a
// library's exit() must not free what the UI thread reads through the registry.
#include "host/app_flags.h"

#include <optional>

#include "kiln/base/never_destroyed.h"
#include "kiln/cvar/cvar.h"

namespace kiln {

// Built on first use, so a static constructor in another source file can call this before this
// file's own statics are set up.
std::string& FLAGS_window_title_storage_() {
  static NeverDestroyed<std::string> storage;
  return *storage;
}

bool& FLAGS_window_title_build_stamp_storage_() {
  // A plain bool has no destructor to run at exit, so it needs no NeverDestroyed.
  static bool storage = false;
  return storage;
}

std::string& FLAGS_gpu_plugin_storage_() {
  static NeverDestroyed<std::string> storage;
  return *storage;
}

namespace {

// The fields every program flag fills the same way; the third callable does nothing.
cvar::FlagEntry Entry(const char* name, int32_t type, const char* category, const char* help) {
  // Flags start out as live; a caller that needs another lifecycle changes the entry afterwards.
  cvar::FlagEntry entry;
  entry.name = name;
  entry.type = type;
  entry.category = category;
  entry.help = help;
  entry.changed = [] {};
  entry.lifecycle = cvar::kLifecycleLive;
  return entry;
}

cvar::FlagEntry TextFlag(const char* name, const char* category, const char* help,
                         std::string& (*storage)()) {
  cvar::FlagEntry entry = Entry(name, cvar::kTypeString, category, help);
  // The lambda keeps the function pointer by value, so it outlives this call. The text is copied
  // into the storage because a string_view does not own its characters. Any text is accepted.
  entry.set = [storage](std::string_view text) {
    storage() = std::string(text);
    return true;
  };
  // The lambda's deduced return type drops the reference, so the reader gets a copy of the string.
  entry.get = [storage] { return storage(); };
  return entry;
}

cvar::FlagEntry BoolFlag(const char* name, const char* category, const char* help,
                         bool& (*storage)()) {
  cvar::FlagEntry entry = Entry(name, cvar::kTypeBoolean, category, help);
  entry.set = [storage](std::string_view text) {
    // The setter reports success whatever the text was; the parser alone decides which words count
    // as true.
    storage() = cvar::ParseLenientBool(text);
    return true;
  };
  entry.get = [storage] { return std::string(storage() ? "true" : "false"); };
  // Must agree with the initial value in the storage function, which is set separately.
  entry.default_text = "false";
  return entry;
}

// The optional stays empty until RegisterAppFlags fills it, so merely calling the accessor
// registers nothing.
std::optional<cvar::FlagRegistrar>& WindowTitleRegistrar() {
  static NeverDestroyed<std::optional<cvar::FlagRegistrar>> registrar;
  return *registrar;
}
std::optional<cvar::FlagRegistrar>& BuildStampRegistrar() {
  static NeverDestroyed<std::optional<cvar::FlagRegistrar>> registrar;
  return *registrar;
}
std::optional<cvar::FlagRegistrar>& GpuPluginRegistrar() {
  static NeverDestroyed<std::optional<cvar::FlagRegistrar>> registrar;
  return *registrar;
}

// Running before main puts the flags in place before RunApp calls cvar::Init to read the command
// line.
__attribute__((constructor)) void RegisterAppFlags() {
  WindowTitleRegistrar().emplace(TextFlag(
      "window_title", "UI",
      "Text for the window title bar. Empty (the default) uses the title's own name. A bundle "
      "that ships to someone else wants the game's real name here, not the project slug.",
      &FLAGS_window_title_storage_));
  BuildStampRegistrar().emplace(BoolFlag(
      "window_title_build_stamp", "UI",
      "Append the SDK build stamp to the window title. Useful while bringing a title up and "
      "telling two builds apart; noise in anything handed to a player, so off by default.",
      &FLAGS_window_title_build_stamp_storage_));
  // Held in a local first so that the lifecycle can be changed from the live default to start-up
  // before the registrar moves to its permanent place.
  cvar::FlagRegistrar gpu(
      TextFlag("gpu_plugin", "GPU",
               "GPU emulation plugin to load at startup (e.g. 'gl'); empty disables GPU emulation",
               &FLAGS_gpu_plugin_storage_));
  gpu.apply_([](cvar::FlagEntry& entry) { entry.lifecycle = cvar::kLifecycleStartup; });
  GpuPluginRegistrar().emplace(std::move(gpu));
}

}  // namespace
}  // namespace kiln

# ImGui is linked into the runtime alone (one ImGui context for the program and its
# plugins); users of the runtime's headers only need its include folder.
add_library(kiln_imgui_headers INTERFACE)
target_include_directories(kiln_imgui_headers INTERFACE ${IMGUI_INCLUDE_DIRS})

list(APPEND KILN_SOURCES
  ui/achievement_icons.cpp
  ui/achievement_toast_dialog.cpp
  ui/achievements_overlay_dialog.cpp
  ui/close_request.cpp
  ui/console_dialog.cpp
  ui/debug_overlay_dialog.cpp
  ui/imgui_dialog.cpp
  ui/imgui_drawer.cpp
  ui/imgui_input.cpp
  ui/key_binds.cpp
  ui/key_names.cpp
  ui/presenter.cpp
  ui/sdl_video.cpp
  ui/sdl_windowed_app_context.cpp
  ui/settings_dialog.cpp
  ui/window.cpp
  ui/windowed_app_context.cpp
  ui/x11_errors.cpp
  ui/x11_start_guard.cpp
)
list(APPEND KILN_DEPS kiln_imgui_headers)
list(APPEND KILN_PRIVATE_DEPS PkgConfig::IMGUI X11::X11)

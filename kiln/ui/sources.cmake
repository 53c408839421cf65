list(APPEND KILN_SOURCES
  ui/sdl_windowed_app_context.cpp
  ui/windowed_app_context.cpp
)

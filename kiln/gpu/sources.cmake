list(APPEND KILN_SOURCES
  gpu/frame_pacer.cpp
  gpu/gpu_plugin.cpp
  gpu/graphics_system.cpp
  gpu/image_file.cpp
  gpu/letterbox.cpp
  gpu/screenshot_schedule.cpp
)
list(APPEND KILN_PRIVATE_DEPS PNG::PNG JPEG::JPEG ${CMAKE_DL_LIBS})

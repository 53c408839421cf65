list(APPEND KILN_SOURCES
  audio/audio_system.cpp
  audio/channel_downmix.cpp
  audio/dropout_counter.cpp
  audio/dropout_reporter.cpp
  audio/game_time_clock.cpp
  audio/mixer_clock.cpp
  audio/mixer_load.cpp
  audio/mixer_priority.cpp
  audio/output_feed.cpp
  audio/render_pipeline.cpp
  audio/sample_ring.cpp
  audio/thread_cpu_clock.cpp
  audio/wav_capture.cpp
  audio/sdl/sdl_audio_system.cpp
  audio/sdl/sdl_device_output.cpp
  audio/sdl/server_buffer.cpp
)

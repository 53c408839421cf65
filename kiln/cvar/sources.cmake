list(APPEND KILN_SOURCES
  cvar/command_line.cpp
  cvar/config_file.cpp
  cvar/registry.cpp
  cvar/runtime_flags.cpp
  cvar/value_text.cpp
)
list(APPEND KILN_PRIVATE_DEPS tomlplusplus::tomlplusplus)

list(APPEND KILN_SOURCES
  runtime/function_table.cpp
  runtime/global_critical_region.cpp
  runtime/guest_clock.cpp
  runtime/guest_memory.cpp
  runtime/guest_services.cpp
  runtime/guest_stacks.cpp
  runtime/indirect_call.cpp
  runtime/runtime.cpp
)
list(APPEND KILN_DEPS translation)

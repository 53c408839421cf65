list(APPEND KILN_SOURCES
  xex/xex_builder.cpp
  xex/xex_image.cpp
)

// The program's entry point on Linux: arguments arrive as UTF-8 already, and there is
// no COM to initialise.
#include "host/app_main.h"
#include "host/standard_streams.h"

int main(int argc, char** argv) {
  // Nothing before main keeps a file open or starts a thread (the loader and the
  // sanitizers' runtime close what they open), so this is early enough.
  kiln::OpenClosedStandardStreams();
  return kiln::RunApp(argc, argv, {});
}

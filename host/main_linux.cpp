// The program's entry point on Linux: arguments arrive as UTF-8 already, and there is
// no COM to initialise.
#include "host/app_main.h"

int main(int argc, char** argv) {
  return kiln::RunApp(argc, argv, {});
}

// The program's entry point on Windows (not part of the Linux build): the wide command
// line becomes UTF-8 arguments, and the UI thread joins a single-threaded COM apartment.
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "host/app_main.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int wide_count = 0;
  LPWSTR* wide_args = CommandLineToArgvW(GetCommandLineW(), &wide_count);
  std::vector<std::string> utf8_args;
  for (int i = 0; i < wide_count; ++i) {
    int size = WideCharToMultiByte(CP_UTF8, 0, wide_args[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide_args[i], -1, arg.data(), size, nullptr, nullptr);
    utf8_args.push_back(std::move(arg));
  }
  LocalFree(wide_args);
  std::vector<char*> argv;
  for (std::string& arg : utf8_args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);

  kiln::PlatformHooks hooks;
  hooks.initialize = [] { return CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) >= 0; };
  hooks.shutdown = [] { CoUninitialize(); };
  return kiln::RunApp(static_cast<int>(utf8_args.size()), argv.data(), hooks);
}

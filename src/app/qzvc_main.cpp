#include <iostream>
#include <string>
#include <vector>

#include "cli/command_registry.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

namespace {

std::string Utf8(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) {
    return {};
  }
  std::string text(static_cast<std::size_t>(size - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  return text;
}

// argv arrives in the ANSI code page, which cannot hold every Chinese name:
// the wide command line can.
std::vector<std::string> Utf8Arguments() {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    return args;
  }
  for (int i = 1; i < count; ++i) {
    args.push_back(Utf8(wide[i]));
  }
  LocalFree(wide);
  return args;
}

}  // namespace
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  // Every text the program prints is UTF-8.
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
  (void)argc;
  (void)argv;
  const std::vector<std::string> args = Utf8Arguments();
#else
  const std::vector<std::string> args(argv + 1, argv + argc);
#endif
  return qzv::cli::RunCommandLine(args, std::cout, std::cerr, QZV_VERSION);
}

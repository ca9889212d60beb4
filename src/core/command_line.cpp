/*
 * Asks the operating system for the arguments and the program's path, falling back on what main()
 * received when it gives no answer. On Windows it also switches the console to UTF-8 and registers
 * the way back.
 */
#include "core/command_line.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>
#endif

#include <cstdlib>
#include <system_error>

#include "core/path_text.h"

namespace kav {

#ifdef _WIN32
namespace {

// The console's own output code page, given back when the program ends, so that the programs
// run after it in the same console window print as before.
UINT consoleCodePage = 0;

void GiveBackTheConsoleCodePage() { ::SetConsoleOutputCP(consoleCodePage); }

}  // namespace
#endif

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
#ifdef _WIN32
  int count = 0;
  // When the split fails, the narrow arguments below are used instead.
  if (LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromPath(std::filesystem::path(wide[i])));
    ::LocalFree(wide);
    return arguments;
  }
#endif
  return std::vector<std::string>(argv, argv + (argc > 0 ? argc : 0));
}

std::filesystem::path ThisProgramFile(const std::string& argv0) {
  std::error_code error;
#ifdef _WIN32
  std::wstring name(260, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) break;
    // A name that does not fit fills the whole buffer, so only a smaller length proves it
    // complete; otherwise the buffer doubles from 260 until it reaches at least 32768.
    if (length < name.size()) {
      name.resize(length);
      return std::filesystem::path(name);
    }
    if (name.size() >= 32768) break;
    name.resize(name.size() * 2);
  }
#else
  // Without a readable /proc this fails, and argv0 is resolved against the working directory.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && !self.empty()) return self;
  error.clear();
#endif
  return std::filesystem::absolute(PathFromUtf8(argv0), error);
}

void PrintUtf8ToTheConsole() {
#ifdef _WIN32
  consoleCodePage = ::GetConsoleOutputCP();
  // Page 0 means there is none to restore. The exit handler takes no arguments, so the old page
  // sits in a variable, and it is registered only after a successful switch.
  if (consoleCodePage != 0 && consoleCodePage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) {
    std::atexit(GiveBackTheConsoleCodePage);
  }
#endif
}

}  // namespace kav

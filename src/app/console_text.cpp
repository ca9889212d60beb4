#include "app/console_text.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>

#include "core/path_text.h"
#endif

namespace kav {

#ifdef _WIN32

namespace {

bool Usable(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// A console shows UTF-16 text as it is; a file or a pipe gets the UTF-8 bytes.
bool WriteTo(HANDLE handle, const std::string& text) {
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring wide = PathFromUtf8(text).wstring();
    DWORD written = 0;
    return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0;
  }
  DWORD written = 0;
  return WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0 &&
         written == text.size();
}

}  // namespace

bool WriteConsoleText(ConsoleStream stream, const std::string& text) {
  const DWORD which = stream == ConsoleStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
  const HANDLE inherited = GetStdHandle(which);
  if (Usable(inherited)) return WriteTo(inherited, text);
  // The console of the program that started this one (cmd.exe, PowerShell), which has already
  // shown its prompt again: the text starts on a line of its own.
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) return false;
  const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  if (!Usable(console)) return false;
  const bool written = WriteTo(console, "\n" + text);
  CloseHandle(console);
  return written;
}

#else

bool WriteConsoleText(ConsoleStream stream, const std::string& text) {
  std::FILE* file = stream == ConsoleStream::Output ? stdout : stderr;
  return std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
}

#endif

}  // namespace kav

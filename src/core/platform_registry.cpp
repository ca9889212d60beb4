#include "core/platform_registry.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <filesystem>
#include <vector>

#include "core/path_text.h"
#endif

namespace kav::platform {

#ifdef _WIN32

std::optional<std::string> RegistryText(RegistryHive hive, std::string_view path, std::string_view name) {
  // The text goes through a path, which converts UTF-8 and the wide characters of Windows.
  const std::wstring widePath = PathFromUtf8(path).wstring();
  const std::wstring wideName = PathFromUtf8(name).wstring();
  const HKEY root = hive == RegistryHive::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  DWORD bytes = 0;
  // Texts, expanded. This program is 64-bit: a 32-bit installer's keys are asked for by their
  // own path (Wow6432Node), as they stand in a Wine prefix's files.
  constexpr DWORD kFlags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ;
  if (RegGetValueW(root, widePath.c_str(), wideName.c_str(), kFlags, nullptr, nullptr, &bytes) != ERROR_SUCCESS ||
      bytes == 0 || bytes > 64 * 1024) {
    return std::nullopt;
  }
  std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
  if (RegGetValueW(root, widePath.c_str(), wideName.c_str(), kFlags, nullptr, text.data(), &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return Utf8FromPath(std::filesystem::path(std::wstring(text.data())));
}

#else

std::optional<std::string> RegistryText(RegistryHive, std::string_view, std::string_view) { return std::nullopt; }

#endif

}  // namespace kav::platform

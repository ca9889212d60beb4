/*
 * Gives tests one way to write paths, hide files and compare paths on Windows and POSIX, with the
 * platform's branch mostly chosen at compile time. The keys for optional and listed paths are
 * built from the single-path key, so both sides of a comparison have to be turned into keys.
 */
#include "support/platform_fixture.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <algorithm>
#include <stdexcept>

#include "core/platform_paths.h"

namespace kavtest {

std::string Native(std::string text) {
  std::replace(text.begin(), text.end(), '/', kav::kPathSeparator);
  return text;
}

void HideFile(const std::filesystem::path& file) {
#ifdef _WIN32
  const DWORD attributes = ::GetFileAttributesW(file.c_str());
  // Setting attributes replaces the whole set, so the present ones are read first and kept.
  if (attributes == INVALID_FILE_ATTRIBUTES || !::SetFileAttributesW(file.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN))
    throw std::runtime_error("cannot hide " + file.string());
#else
  // Searching backwards from position 0 can match only at the start of the name.
  if (file.filename().string().rfind('.', 0) != 0) throw std::logic_error(file.string() + " is not a hidden name");
#endif
}

std::string SamePathKey(const std::filesystem::path& path) {
#ifdef _WIN32
  std::string key = path.lexically_normal().make_preferred().string();
  // Folds ASCII letters only; other letters that differ in case still give different keys.
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
#else
  return path.string();
#endif
}

std::optional<std::string> SamePathKey(const std::optional<std::filesystem::path>& path) {
  if (!path) return std::nullopt;
  return SamePathKey(*path);
}

std::vector<std::string> SamePathKeys(const std::vector<std::filesystem::path>& paths) {
  std::vector<std::string> keys;
  for (const std::filesystem::path& path : paths) keys.push_back(SamePathKey(path));
  return keys;
}

#ifdef _WIN32
// Share mode 0 refuses other opens while the handle lives, and OPEN_ALWAYS creates a missing file.
// Failure does not throw, so a test has to ask IsHeld.
FileHeldOpen::FileHeldOpen(const std::filesystem::path& file)
    : handle_(::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}

FileHeldOpen::~FileHeldOpen() {
  if (IsHeld()) ::CloseHandle(handle_);
}

bool FileHeldOpen::IsHeld() const { return handle_ != INVALID_HANDLE_VALUE; }
#endif

}  // namespace kavtest

// Paths as text. Inside the program every path is UTF-8 text (what the windows show, what the
// console takes and prints, what the tool files and creature files hold); the file system wants
// its own form: bytes on Linux, UTF-16 on Windows. A std::filesystem::path made from, or turned
// into, a plain std::string goes through the system's narrow code page on Windows, which mangles
// every name beyond ASCII ("Créatures 3", a user name in Japanese); these two go through UTF-8
// on every system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kav {

// The path that UTF-8 `text` names.
std::filesystem::path PathFromUtf8(std::string_view text);

// `path` as UTF-8 text.
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace kav

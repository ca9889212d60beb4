// Writing a file whole or not at all: the bytes go to a temporary file in the same folder,
// which then replaces the old file in one rename. A failed write leaves the old file untouched.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace kav {

// Returns false (with the reason in `error`) when anything failed; the old file is then unchanged.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::error_code& error);

}  // namespace kav

#include "core/atomic_file.h"

#include <optional>

#include "core/platform_files.h"

namespace kav {

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::error_code& error) {
  error.clear();
  std::optional<platform::ReplacementFile> replacement = platform::ReplacementFile::CreateFor(file, error);
  if (!replacement) return false;
  return replacement->Write(bytes, error) && replacement->Commit(error);
}

}  // namespace kav

#include "core/atomic_file.h"
#include "core/path_text.h"

#include <optional>

namespace kav {

namespace {

bool WriteAndCommit(std::optional<platform::ReplacementFile>& replacement, std::string_view bytes,
                    std::error_code& error, FileSync sync) {
  return replacement && replacement->Write(bytes, error) && replacement->Commit(error, sync == FileSync::Full);
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::error_code& error,
                         FileSync sync) {
  error.clear();
  std::optional<platform::ReplacementFile> replacement = platform::ReplacementFile::CreateFor(file, error);
  return WriteAndCommit(replacement, bytes, error, sync);
}

AtomicFolder::AtomicFolder(std::string folder)
    : folder_(std::move(folder)), opened_(platform::Folder::Open(PathFromUtf8(folder_), openError_)) {}

bool AtomicFolder::Write(const std::string& name, std::string_view bytes, std::error_code& error, FileSync sync) {
  error.clear();
  if (!opened_.IsOpen()) {
    error = openError_;
    return false;
  }
  std::optional<platform::ReplacementFile> replacement = platform::ReplacementFile::CreateIn(opened_, name, error);
  return WriteAndCommit(replacement, bytes, error, sync);
}

bool AtomicFolder::Sync(std::error_code& error) const {
  error.clear();
  if (!opened_.IsOpen()) {
    error = openError_;
    return false;
  }
  return opened_.Sync(error);
}

}  // namespace kav

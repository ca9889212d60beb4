/*
 * Replaces a file's contents through a platform::ReplacementFile: create it, write the bytes,
 * commit, stopping at the first step that fails. WriteFileAtomically hands its path on without
 * resolving links, so a caller that wants a link kept calls WrittenFile first, as
 * AtomicFolder::Write does. AtomicFolder holds one opened folder, and the error from opening it,
 * for all its writes.
 */
#include "core/atomic_file.h"
#include "core/path_text.h"

#include <iterator>
#include <optional>

namespace kav {

namespace {

// The && chain never dereferences an empty replacement and never commits after a failed write.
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

std::optional<std::filesystem::path> WrittenFile(const std::filesystem::path& path, std::error_code& error) {
  // As many links as the system itself follows in one path before it gives up.
  constexpr int kMostLinks = 40;
  std::filesystem::path file = path;
  // A chain of 40 links still resolves, as the 41st pass finds the file behind the last one; a
  // circle runs out of passes and becomes an error.
  for (int links = 0; links <= kMostLinks; ++links) {
    // A path that does not exist counts as no link and is returned, so a file still to be made
    // works too.
    std::error_code ignored;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, ignored))) return file;
    const std::filesystem::path target = std::filesystem::read_symlink(file, error);
    if (error) return std::nullopt;
    // A relative target counts from the link's own folder, not the working directory: a/b pointing
    // to c gives a/c.
    file = target.is_absolute() ? target : file.parent_path() / target;
  }
  error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
  return std::nullopt;
}

bool PathLiesInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path file = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
  if (error) return false;
  const std::filesystem::path within = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, error), error);
  if (error) return false;
  auto at = file.begin();
  // Whole components are compared, so /a/bc does not lie inside /a/b.
  for (auto part = within.begin(); part != within.end(); ++part, ++at) {
    if (part->empty() && std::next(part) == within.end()) break;  // a folder written with a trailing separator
    if (at == file.end() || *at != *part) return false;
  }
  // A path equal to the folder has no component left and gives false.
  return at != file.end();
}

// Needs openError_ declared before opened_: members are initialised in declaration order, and Open
// fills the error in.
AtomicFolder::AtomicFolder(std::string folder)
    : folder_(std::move(folder)), opened_(platform::Folder::Open(PathFromUtf8(folder_), openError_)) {}

bool AtomicFolder::Write(const std::string& name, std::string_view bytes, std::error_code& error, FileSync sync) {
  error.clear();
  if (!opened_.IsOpen()) {
    error = openError_;
    return false;
  }
  // A link standing in the folder is kept: what it points to is written.
  const std::filesystem::path placed = PathFromUtf8(folder_) / PathFromUtf8(name);
  std::error_code ignored;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(placed, ignored))) {
    const std::optional<std::filesystem::path> behind = WrittenFile(placed, error);
    return behind && WriteFileAtomically(*behind, bytes, error, sync);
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

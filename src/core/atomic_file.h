// Writing a file whole or not at all: the bytes go to a new file in the same folder, which then
// takes the old file's place in one step (see platform::ReplacementFile). A failed write leaves
// the old file untouched.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "core/platform_files.h"

namespace kav {

// Whether the bytes are flushed to the disk before the file takes its place: the program's own
// files are; output the user can make again (the sprite maker's bitmaps) need not wait for it.
enum class FileSync { Full, None };

// Returns false (with the reason in `error`) when anything failed; the old file is then unchanged.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::error_code& error,
                         FileSync sync = FileSync::Full);

// The file written for `path`: `path` itself, or when that is a symbolic link, the file it points
// to (through every link of a chain), so that the link stays. Nothing, with the reason in `error`,
// when the links go round in a circle or cannot be read.
std::optional<std::filesystem::path> WrittenFile(const std::filesystem::path& path, std::error_code& error);

// True when `path` lies inside `folder` (in it or in a folder below it), both taken as the disk has
// them: every symbolic link of the existing part of their paths followed, "." and ".." resolved.
bool PathLiesInside(const std::filesystem::path& path, const std::filesystem::path& folder);

// A folder opened once for writing many files into it, each whole or not at all: the folder is not
// looked up again for every file.
class AtomicFolder {
 public:
  // Opens the folder; a folder that cannot be opened makes every write fail with its reason.
  explicit AtomicFolder(std::string folder);

  // The folder as it was given.
  const std::string& Folder() const { return folder_; }
  bool Opened() const { return opened_.IsOpen(); }
  // Writes the file `name` in the folder as WriteFileAtomically does; a symbolic link of that name
  // stays, and the file it points to is written (WrittenFile).
  bool Write(const std::string& name, std::string_view bytes, std::error_code& error, FileSync sync);
  // Flushes the files written with FileSync::None to the disk, all in one step (see
  // platform::Folder::Sync).
  bool Sync(std::error_code& error) const;

 private:
  std::string folder_;
  std::error_code openError_;
  platform::Folder opened_;
};

}  // namespace kav

// The file system calls that differ between POSIX systems and Windows, behind one small face:
// listing a folder with what each entry is, reading files (also by name inside an opened folder,
// so thousands of files in one folder cost no path walk each), and writing a new file that then
// replaces another in one step. platform_files_posix.cpp and platform_files_windows.cpp implement
// it; the rest of the program asks the operating system for files only through here and through
// std::filesystem.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kav::platform {

// The reason given when a name the program reads or replaces is there but is no regular file (a
// folder, a device, a pipe, a socket): it is neither read nor replaced. Its message is "not a file".
class NotAFileCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "kavelstrum.files"; }
  std::string message(int) const override { return "not a file"; }
};
inline std::error_code NotAFileError() {
  static const NotAFileCategory category;
  return std::error_code(1, category);
}

enum class EntryType : uint8_t {
  Regular,
  Directory,
  Link,  // a symbolic link (or other reparse point), not followed
  Other,
};

struct FolderEntry {
  std::string name;
  EntryType type;
  // Hidden from ordinary listings: a name starting with '.' on POSIX systems, the hidden
  // attribute on Windows.
  bool hidden;
};

// Every entry of `folder` ("." and ".." left out), in the order the system gives them.
// False, with the reason in `error`, when the folder cannot be listed.
bool ListFolder(const std::filesystem::path& folder, std::vector<FolderEntry>& entries, std::error_code& error);

// What `path` is (behind a symbolic link, what the link points to) and whether it is hidden, or
// nothing when there is nothing there.
struct PathFacts {
  EntryType type;
  bool hidden;
};
std::optional<PathFacts> LookAt(const std::filesystem::path& path);

// A folder opened to read files named in it.
class Folder {
 public:
  Folder() = default;
  // An unopened Folder (IsOpen() false, `error` set) when `folder` cannot be opened.
  static Folder Open(const std::filesystem::path& folder, std::error_code& error);
  ~Folder();
  Folder(Folder&& other) noexcept;
  Folder& operator=(Folder&& other) noexcept;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  bool IsOpen() const;
  // Every entry of the opened folder, as ListFolder gives them.
  bool List(std::vector<FolderEntry>& entries, std::error_code& error) const;
  // Flushes what was written into the folder to the disk in one step, for a writer of many files
  // that did not wait for each: on Linux the file system the folder is on, on other POSIX systems
  // every file system. Windows has no such call short of flushing a whole volume, which needs
  // administrator rights: there the files reach the disk as the system writes its cache back.
  bool Sync(std::error_code& error) const;

 private:
  friend class InputFile;
  friend class ReplacementFile;
#ifdef _WIN32
  std::filesystem::path path_;
  bool open_ = false;
#else
  int fd_ = -1;
#endif
};

// A file open for reading, closed when the object goes.
class InputFile {
 public:
  InputFile() = default;
  // An unopened InputFile (IsOpen() false, `error` set) when the file cannot be opened, or
  // NotAFileError() when it is no regular file: a pipe or a device is never opened in a way that
  // waits for a writer.
  static InputFile Open(const std::filesystem::path& file, std::error_code& error);
  // The file `name` of an opened folder.
  static InputFile OpenIn(const Folder& folder, const std::string& name, std::error_code& error);
  ~InputFile();
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool IsOpen() const;
  // The file's length when it is a regular file; nothing for anything else (a folder, a device)
  // or when it cannot be told.
  std::optional<uint64_t> RegularFileSize() const;
  // Reads up to `size` bytes into `into`; the number read (0 at the end of the file), or nothing
  // with the reason in `error`.
  std::optional<size_t> Read(char* into, size_t size, std::error_code& error);
  // Moves to byte `offset` from the file's start; false with the reason in `error`.
  bool Seek(uint64_t offset, std::error_code& error);

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

// A new file beside another, open for writing: written, flushed to the disk when asked and then
// put in the other's place in one step. On Linux, where the file system offers it, the new file
// has no name until then and a target that does not exist yet gets it with one link; otherwise
// the new file has a unique name beside the target and is renamed over it. Removed again unless
// it was committed.
class ReplacementFile {
 public:
  // A new file in the folder of `target`, readable and writable like any other file the user
  // writes; nothing, with the reason in `error`, when it cannot be made. Only a regular file (or
  // a name not taken yet) is ever replaced: when `target` (behind a symbolic link, what the link
  // points to) is a folder, a device, a pipe or a socket, the error is NotAFileError(), here and
  // again at the commit.
  static std::optional<ReplacementFile> CreateFor(const std::filesystem::path& target, std::error_code& error);
  // The same for the file `name` of an opened folder (which must stay open until the commit).
  static std::optional<ReplacementFile> CreateIn(const Folder& folder, const std::string& name,
                                                 std::error_code& error);
  ~ReplacementFile();
  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&& other) = delete;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  bool Write(std::string_view bytes, std::error_code& error);
  // Flushes the bytes to the disk (when `flush`), closes the file and puts it in the target's
  // place (replacing an existing file). False, with the reason in `error`, when any step failed;
  // the target is then as it was.
  bool Commit(std::error_code& error, bool flush = true);

 private:
  ReplacementFile() = default;
  void Discard();
  std::filesystem::path target_;
  std::filesystem::path temp_;
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  // The names are relative to the opened folder `folderFd_`, or to the current folder when -1.
  static std::optional<ReplacementFile> Create(int folderFd, const std::filesystem::path& folder,
                                               const std::filesystem::path& target, std::error_code& error);
  int fd_ = -1;
  int folderFd_ = -1;
  bool unnamed_ = false;
#endif
};


// An exclusive lock on a file, held by this process until the object goes or Release() is called:
// flock on POSIX systems, LockFileEx on Windows. Locks are advisory: they keep out only other
// programs that lock the same file, as the program's two programs do.
class FileLock {
 public:
  enum class Outcome { Locked, Busy, Failed };
  FileLock() = default;
  // Creates the file when missing and locks it without waiting. Busy when another process holds
  // the lock; Failed, with the reason in `error`, when the file cannot be made or locked. A lock
  // file that its last holder removed while this one waited is not taken: the new file is.
  static Outcome TryLock(const std::filesystem::path& file, FileLock& lock, std::error_code& error);
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool IsLocked() const;
  // Removes the lock file (while the lock is still held, so that nobody takes the removed file's
  // lock for the place's) and lets the lock go.
  void RemoveAndRelease();

 private:
  void Release();
  std::filesystem::path file_;
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace kav::platform

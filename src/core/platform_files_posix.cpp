// The platform's file calls on POSIX systems: readdir, openat, fsync, linkat and rename.
#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <random>

#include "core/platform_files.h"

namespace kav::platform {

namespace fs = std::filesystem;

namespace {

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

// An opened descriptor, checked to be a regular file and switched back to waiting reads. Closed
// (and -1 given back, with the reason in `error`) when it is anything else.
int KeepRegularFile(int fd, std::error_code& error) {
  if (fd < 0) {
    error = LastError();
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = LastError();
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    error = NotAFileError();
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

// Whether the name `target` (relative to `folderFd`) may be replaced: nothing is there yet, or a
// regular file is (behind links, what they point to).
bool MayReplace(int folderFd, const std::string& target, std::error_code& error) {
  struct stat info {};
  if (::fstatat(folderFd >= 0 ? folderFd : AT_FDCWD, target.c_str(), &info, 0) != 0) return true;
  if (S_ISREG(info.st_mode)) return true;
  error = NotAFileError();
  return false;
}

bool HiddenName(const std::string& name) { return !name.empty() && name.front() == '.'; }

EntryType TypeOfMode(mode_t mode) {
  if (S_ISREG(mode)) return EntryType::Regular;
  if (S_ISDIR(mode)) return EntryType::Directory;
  if (S_ISLNK(mode)) return EntryType::Link;
  return EntryType::Other;
}

// Lists an open directory stream (which it closes).
bool ListStream(DIR* dir, std::vector<FolderEntry>& entries, std::error_code& error) {
  entries.clear();
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    EntryType type = EntryType::Other;
    switch (entry->d_type) {
      case DT_REG: type = EntryType::Regular; break;
      case DT_DIR: type = EntryType::Directory; break;
      case DT_LNK: type = EntryType::Link; break;
      case DT_UNKNOWN: {
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) type = TypeOfMode(info.st_mode);
        break;
      }
      default: break;
    }
    const bool hidden = HiddenName(name);
    entries.push_back({std::move(name), type, hidden});
  }
  const int code = errno;
  ::closedir(dir);
  if (code != 0) {
    error = std::error_code(code, std::generic_category());
    return false;
  }
  return true;
}

}  // namespace

bool ListFolder(const fs::path& folder, std::vector<FolderEntry>& entries, std::error_code& error) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    error = LastError();
    return false;
  }
  return ListStream(dir, entries, error);
}

std::optional<PathFacts> LookAt(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return PathFacts{TypeOfMode(info.st_mode), HiddenName(path.filename().string())};
}

Folder Folder::Open(const fs::path& folder, std::error_code& error) {
  Folder opened;
  opened.fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (opened.fd_ < 0) error = LastError();
  return opened;
}

Folder::~Folder() {
  if (fd_ >= 0) ::close(fd_);
}

Folder::Folder(Folder&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool Folder::IsOpen() const { return fd_ >= 0; }

bool Folder::Sync(std::error_code& error) const {
  if (fd_ < 0) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
    return false;
  }
#ifdef __linux__
  if (::syncfs(fd_) != 0) {
    error = LastError();
    return false;
  }
#else
  ::sync();
#endif
  return true;
}

bool Folder::List(std::vector<FolderEntry>& entries, std::error_code& error) const {
  // A stream of its own, so that listing leaves the folder's descriptor as it was.
  int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (dir == nullptr) {
    error = LastError();
    if (fd >= 0) ::close(fd);
    return false;
  }
  return ListStream(dir, entries, error);
}

InputFile InputFile::Open(const fs::path& file, std::error_code& error) {
  // Without O_NONBLOCK a pipe with no writer would hold the open until one came.
  InputFile opened;
  opened.fd_ = KeepRegularFile(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY), error);
  return opened;
}

InputFile InputFile::OpenIn(const Folder& folder, const std::string& name, std::error_code& error) {
  InputFile opened;
  opened.fd_ = KeepRegularFile(::openat(folder.fd_, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY), error);
  return opened;
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

InputFile::InputFile(InputFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool InputFile::IsOpen() const { return fd_ >= 0; }

std::optional<uint64_t> InputFile::RegularFileSize() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return std::nullopt;
  return static_cast<uint64_t>(info.st_size);
}

std::optional<size_t> InputFile::Read(char* into, size_t size, std::error_code& error) {
  for (;;) {
    ssize_t n = ::read(fd_, into, size);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) {
      error = LastError();
      return std::nullopt;
    }
  }
}

bool InputFile::Seek(uint64_t offset, std::error_code& error) {
  if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max()) ||
      ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
    error = offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max())
                ? std::make_error_code(std::errc::invalid_argument)
                : LastError();
    return false;
  }
  return true;
}

namespace {

int At(int folderFd) { return folderFd >= 0 ? folderFd : AT_FDCWD; }

// A name beside `target` for a new file, different at every call.
std::string UniqueNameBeside(const fs::path& target) {
  static std::atomic<uint64_t> counter{std::random_device{}()};
  static const uint64_t pid = static_cast<uint64_t>(::getpid());
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  uint64_t n = counter.fetch_add(0x9E3779B97F4A7C15ull) ^ pid;
  std::string suffix = ".tmp-";
  for (int i = 0; i < 8; ++i, n /= 36) suffix += kDigits[n % 36];
  return target.string() + suffix;
}

}  // namespace

std::optional<ReplacementFile> ReplacementFile::Create(int folderFd, const fs::path& folder, const fs::path& target,
                                                       std::error_code& error) {
  if (!MayReplace(folderFd, target.string(), error)) return std::nullopt;
  ReplacementFile file;
  file.target_ = target;
  file.folderFd_ = folderFd;
#if defined(__linux__) && defined(O_TMPFILE)
  // A file without a name in the target's folder (new files are as readable as the user's other
  // files: the umask applies). File systems without it take the named way below.
  file.fd_ = ::openat(At(folderFd), folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (file.fd_ >= 0) {
    file.unnamed_ = true;
    return file;
  }
#else
  (void)folder;
#endif
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = UniqueNameBeside(target);
    file.fd_ = ::openat(At(folderFd), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.fd_ >= 0) {
      file.temp_ = temp;
      return file;
    }
    if (errno != EEXIST) {
      error = LastError();
      return std::nullopt;
    }
  }
  error = std::make_error_code(std::errc::file_exists);
  return std::nullopt;
}

std::optional<ReplacementFile> ReplacementFile::CreateFor(const fs::path& target, std::error_code& error) {
  return Create(-1, target.has_parent_path() ? target.parent_path() : fs::path("."), target, error);
}

std::optional<ReplacementFile> ReplacementFile::CreateIn(const Folder& folder, const std::string& name,
                                                         std::error_code& error) {
  return Create(folder.fd_, ".", name, error);
}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : target_(std::move(other.target_)),
      temp_(std::move(other.temp_)),
      fd_(other.fd_),
      folderFd_(other.folderFd_),
      unnamed_(other.unnamed_) {
  other.fd_ = -1;
  other.temp_.clear();
}

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlinkat(At(folderFd_), temp_.c_str(), 0);
  temp_.clear();
}

bool ReplacementFile::Write(std::string_view bytes, std::error_code& error) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = LastError();
      Discard();
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ReplacementFile::Commit(std::error_code& error, bool flush) {
  auto fail = [&] {
    error = LastError();
    Discard();
    return false;
  };
  if (flush && ::fsync(fd_) != 0) return fail();
  // Something else may have taken the name since the file was begun.
  if (!MayReplace(folderFd_, target_.string(), error)) {
    Discard();
    return false;
  }
  if (unnamed_) {
    // The file gets its name through the process's view of its open files.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (::linkat(AT_FDCWD, self.c_str(), At(folderFd_), target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      // An unnamed file can only be named while it is open. A close that reports a failed write
      // (a network folder, a full quota) takes the name away again: whole or nothing.
      const int closed = ::close(fd_);
      fd_ = -1;
      if (closed == 0) return true;
      error = LastError();
      ::unlinkat(At(folderFd_), target_.c_str(), 0);
      return false;
    }
    if (errno != EEXIST) return fail();
    // The target is there already: the new file is named beside it and renamed over it.
    const std::string temp = UniqueNameBeside(target_);
    if (::linkat(AT_FDCWD, self.c_str(), At(folderFd_), temp.c_str(), AT_SYMLINK_FOLLOW) != 0) return fail();
    temp_ = temp;
  }
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0 || ::renameat(At(folderFd_), temp_.c_str(), At(folderFd_), target_.c_str()) != 0) return fail();
  temp_.clear();
  return true;
}


FileLock::Outcome FileLock::TryLock(const fs::path& file, FileLock& lock, std::error_code& error) {
  // A holder removes the file before it lets the lock go: a lock got on a file no longer at the
  // place is let go and the place's file taken instead.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
      error = LastError();
      return Outcome::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int reason = errno;
      ::close(fd);
      if (reason == EWOULDBLOCK) return Outcome::Busy;
      error = std::error_code(reason, std::generic_category());
      return Outcome::Failed;
    }
    struct stat held {}, placed {};
    if (::fstat(fd, &held) == 0 && ::stat(file.c_str(), &placed) == 0 && held.st_dev == placed.st_dev &&
        held.st_ino == placed.st_ino) {
      lock.Release();
      lock.file_ = file;
      lock.fd_ = fd;
      return Outcome::Locked;
    }
    ::close(fd);
  }
  return Outcome::Busy;
}

FileLock::~FileLock() { Release(); }

FileLock::FileLock(FileLock&& other) noexcept : file_(std::move(other.file_)), fd_(other.fd_) { other.fd_ = -1; }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    file_ = std::move(other.file_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool FileLock::IsLocked() const { return fd_ >= 0; }

void FileLock::RemoveAndRelease() {
  if (fd_ < 0) return;
  ::unlink(file_.c_str());
  Release();
}

void FileLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace kav::platform

#endif  // !_WIN32

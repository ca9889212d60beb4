// The platform's file calls on POSIX systems: readdir, openat, fsync, fchmod and rename.
#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/platform_files.h"

namespace kav::platform {

namespace fs = std::filesystem;

namespace {

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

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
  InputFile opened;
  opened.fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (opened.fd_ < 0) error = LastError();
  return opened;
}

InputFile InputFile::OpenIn(const Folder& folder, const std::string& name, std::error_code& error) {
  InputFile opened;
  opened.fd_ = ::openat(folder.fd_, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (opened.fd_ < 0) error = LastError();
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

std::optional<ReplacementFile> ReplacementFile::CreateFor(const fs::path& target, std::error_code& error) {
  std::string temp = target.string() + ".tmp-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = LastError();
    return std::nullopt;
  }
  // mkstemp makes the file private; a data file is as readable as any other the user writes.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ReplacementFile file;
  file.target_ = target;
  file.temp_ = temp;
  file.fd_ = fd;
  return file;
}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : target_(std::move(other.target_)), temp_(std::move(other.temp_)), fd_(other.fd_) {
  other.fd_ = -1;
  other.temp_.clear();
}

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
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

bool ReplacementFile::Commit(std::error_code& error) {
  if (::fsync(fd_) != 0) {
    error = LastError();
    Discard();
    return false;
  }
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0 || ::rename(temp_.c_str(), target_.c_str()) != 0) {
    error = LastError();
    Discard();
    return false;
  }
  temp_.clear();
  return true;
}

}  // namespace kav::platform

#endif  // !_WIN32

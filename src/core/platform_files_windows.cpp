// The platform's file calls on Windows: FindFirstFileEx, CreateFile, FlushFileBuffers and
// MoveFileEx. A folder opened here is its path; a file named in it is opened by the joined path.
#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "core/platform_files.h"
#include "core/path_text.h"

namespace kav::platform {

namespace fs = std::filesystem;

namespace {

// Call this straight after the failing call: Windows keeps one last-error value per thread, and a
// later call such as CloseHandle may replace it.
std::error_code LastError() {
  return std::error_code(static_cast<int>(::GetLastError()), std::system_category());
}

HANDLE AsHandle(void* handle) { return static_cast<HANDLE>(handle); }

// The order of the tests decides the answer: a directory junction has both the reparse-point and
// the directory bit, and must come out as Link so that LookAt knows to follow it.
EntryType TypeOfAttributes(DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryType::Link;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryType::Directory;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryType::Other;
  return EntryType::Regular;
}

// A file opened for reading; folders open too (and are then told apart by RegularFileSize).
HANDLE OpenForReading(const fs::path& file) {
  // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder; without it a folder would
  // fail here and never reach the regular-file check in InputFile::Open. The share flags let
  // others write, rename or delete the file while it is being read.
  return ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Whether `target` may be replaced: nothing is there yet, or a regular file is.
bool MayReplace(const fs::path& target, std::error_code& error) {
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  if (!(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) return true;
  error = NotAFileError();
  return false;
}

}  // namespace

// Use `entries` only when this returns true: after an error part-way through it still holds what
// was found before the error.
bool ListFolder(const fs::path& folder, std::vector<FolderEntry>& entries, std::error_code& error) {
  entries.clear();
  const fs::path pattern = folder / L"*";
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    // Saved now because the attribute query below may overwrite the thread's last error.
    const DWORD code = ::GetLastError();
    // An empty drive root has no entries at all, not even "." and "..".
    if (code == ERROR_FILE_NOT_FOUND) {
      const DWORD attributes = ::GetFileAttributesW(folder.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    }
    error = std::error_code(static_cast<int>(code), std::system_category());
    return false;
  }
  do {
    const std::wstring wide = found.cFileName;
    // In a do-while, `continue` jumps to the FindNextFileW condition, so skipping a dot entry
    // still moves the search on.
    if (wide == L"." || wide == L"..") continue;
    entries.push_back({Utf8FromPath(fs::path(wide)), TypeOfAttributes(found.dwFileAttributes),
                       (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0});
  } while (::FindNextFileW(search, &found));
  // The loop ends the same way at the last entry and on an error, and only this code tells the two
  // apart. It is read before FindClose, which may replace it.
  const DWORD code = ::GetLastError();
  ::FindClose(search);
  if (code != ERROR_NO_MORE_FILES) {
    error = std::error_code(static_cast<int>(code), std::system_category());
    return false;
  }
  return true;
}

// Follows a link to what it stands for, so the type returned is never Link, and a link whose
// target can't be reached counts as nothing there. The hidden flag stays that of the link itself,
// since only the type is replaced.
std::optional<PathFacts> LookAt(const fs::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  PathFacts facts{TypeOfAttributes(attributes), (attributes & FILE_ATTRIBUTE_HIDDEN) != 0};
  if (facts.type == EntryType::Link) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return std::nullopt;
    facts.type = fs::is_regular_file(status) ? EntryType::Regular
                 : fs::is_directory(status)  ? EntryType::Directory
                                             : EntryType::Other;
  }
  return facts;
}

// No handle is held: the path is checked once and kept. The folder can therefore vanish or be
// replaced later, and a file opened through it is looked up afresh by path.
Folder Folder::Open(const fs::path& folder, std::error_code& error) {
  Folder opened;
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    error = LastError();
  } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = std::make_error_code(std::errc::not_a_directory);
  } else {
    opened.path_ = folder;
    opened.open_ = true;
  }
  return opened;
}

Folder::~Folder() = default;
Folder::Folder(Folder&& other) noexcept = default;
Folder& Folder::operator=(Folder&& other) noexcept = default;

bool Folder::IsOpen() const { return open_; }

bool Folder::Sync(std::error_code& error) const {
  if (!open_) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
    return false;
  }
  return true;
}

bool Folder::List(std::vector<FolderEntry>& entries, std::error_code& error) const {
  return ListFolder(path_, entries, error);
}

InputFile InputFile::Open(const fs::path& file, std::error_code& error) {
  InputFile opened;
  HANDLE handle = OpenForReading(file);
  if (handle == INVALID_HANDLE_VALUE) {
    error = LastError();
    return opened;
  }
  // Stored before the check because RegularFileSize works on handle_.
  opened.handle_ = handle;
  if (!opened.RegularFileSize()) {
    // A folder, a device or a pipe is not read.
    ::CloseHandle(handle);
    // Null is the mark of a file that is not open; without this reset the destructor would close
    // the same handle a second time.
    opened.handle_ = nullptr;
    error = NotAFileError();
  }
  return opened;
}

InputFile InputFile::OpenIn(const Folder& folder, const std::string& name, std::error_code& error) {
  return Open(folder.path_ / PathFromUtf8(name), error);
}

InputFile::~InputFile() {
  if (handle_ != nullptr) ::CloseHandle(AsHandle(handle_));
}

InputFile::InputFile(InputFile&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  // Assigning an object to itself would otherwise close the handle it is about to keep.
  if (this != &other) {
    if (handle_ != nullptr) ::CloseHandle(AsHandle(handle_));
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

bool InputFile::IsOpen() const { return handle_ != nullptr; }

std::optional<uint64_t> InputFile::RegularFileSize() const {
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(AsHandle(handle_)) != FILE_TYPE_DISK || !::GetFileInformationByHandle(AsHandle(handle_), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  // The size comes in two 32-bit halves. The high half is widened before the shift: high 1 and low
  // 5 give 4294967296 + 5 = 4294967301.
  return (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

// One call may deliver less than `size`, so a caller wanting everything reads again until it gets
// 0, the end of the file. The cap of 1 GiB keeps the request within a DWORD, where 4 GiB would be
// cut to 0.
std::optional<size_t> InputFile::Read(char* into, size_t size, std::error_code& error) {
  DWORD got = 0;
  const DWORD ask = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
  if (!::ReadFile(AsHandle(handle_), into, ask, &got, nullptr)) {
    error = LastError();
    return std::nullopt;
  }
  return static_cast<size_t>(got);
}

bool InputFile::Seek(uint64_t offset, std::error_code& error) {
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(offset);
  if (offset > static_cast<uint64_t>(INT64_MAX) || !::SetFilePointerEx(AsHandle(handle_), to, nullptr, FILE_BEGIN)) {
    error = LastError();
    return false;
  }
  return true;
}

// The new content goes to a temporary file beside the target, and the target stays as it was until
// Commit moves the finished file over it. Being in the same folder, the move is a rename and not a
// copy.
std::optional<ReplacementFile> ReplacementFile::CreateFor(const fs::path& target, std::error_code& error) {
  static std::atomic<unsigned> counter{0};
  if (!MayReplace(target, error)) return std::nullopt;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The counter separates files made by this process within one clock tick. With process id 1,
    // tick count 100 and counter 3 the tag is 4096 ^ 1600 ^ 3 = 5699, so "a.txt" gets
    // "a.txt.tmp-5699".
    const unsigned tag = (static_cast<unsigned>(::GetCurrentProcessId()) << 12) ^ (::GetTickCount() << 4) ^ counter++;
    fs::path temp = target;
    temp += L".tmp-" + std::to_wstring(tag);
    // CREATE_NEW fails when the name is taken, so a file of someone else's is never truncated; the
    // loop then tries the next tag.
    HANDLE handle = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (::GetLastError() == ERROR_FILE_EXISTS) continue;
      error = LastError();
      return std::nullopt;
    }
    ReplacementFile file;
    file.target_ = target;
    file.temp_ = std::move(temp);
    file.handle_ = handle;
    return file;
  }
  error = std::make_error_code(std::errc::file_exists);
  return std::nullopt;
}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : target_(std::move(other.target_)), temp_(std::move(other.temp_)), handle_(other.handle_) {
  other.handle_ = nullptr;
  // A moved-from path may still hold text, and the other object's destructor would then delete the
  // file this one now owns.
  other.temp_.clear();
}

ReplacementFile::~ReplacementFile() { Discard(); }

// The handle is closed first because the file was opened without sharing, and DeleteFileW would
// fail while it is open. Both members are reset, so a second call does nothing.
void ReplacementFile::Discard() {
  if (handle_ != nullptr) ::CloseHandle(AsHandle(handle_));
  handle_ = nullptr;
  if (!temp_.empty()) ::DeleteFileW(temp_.c_str());
  temp_.clear();
}

// WriteFile may take fewer bytes than asked, hence the loop. A failure discards the temporary
// file, so the object can't be written to or committed afterwards.
bool ReplacementFile::Write(std::string_view bytes, std::error_code& error) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    const DWORD ask = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    if (!::WriteFile(AsHandle(handle_), bytes.data() + done, ask, &written, nullptr)) {
      error = LastError();
      Discard();
      return false;
    }
    done += written;
  }
  return true;
}

std::optional<ReplacementFile> ReplacementFile::CreateIn(const Folder& folder, const std::string& name,
                                                         std::error_code& error) {
  return CreateFor(folder.path_ / PathFromUtf8(name), error);
}

bool ReplacementFile::Commit(std::error_code& error, bool flush) {
  if (flush && !::FlushFileBuffers(AsHandle(handle_))) {
    error = LastError();
    Discard();
    return false;
  }
  // Checked again because the target may have become a folder since CreateFor looked.
  if (!MayReplace(target_, error)) {
    Discard();
    return false;
  }
  // The file was opened without sharing, so it has to be closed before it can be renamed.
  const bool closed = ::CloseHandle(AsHandle(handle_));
  handle_ = nullptr;
  if (!closed ||
      !::MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = LastError();
    Discard();
    return false;
  }
  // The temporary name is gone now; clearing it leaves the destructor nothing to delete.
  temp_.clear();
  return true;
}


FileLock::Outcome FileLock::TryLock(const fs::path& file, FileLock& lock, std::error_code& error) {
  // A holder marks the file for deletion before it lets the lock go: a file pending deletion is
  // not taken (nor can it be opened), the place's next file is.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // DELETE access is what RemoveAndRelease needs to mark the file. Full sharing lets rivals open
    // the file too, so that the contest is settled by LockFileEx and not by a failed open.
    HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD reason = ::GetLastError();
      // The last attempt doesn't wait but reports the error, so a file that really is inaccessible
      // fails after 99 waits of 10 ms, about a second.
      if (reason == ERROR_ACCESS_DENIED && attempt + 1 < 100) {
        ::Sleep(10);  // pending deletion: the holder is letting go
        continue;
      }
      error = std::error_code(static_cast<int>(reason), std::system_category());
      return Outcome::Failed;
    }
    OVERLAPPED whole{};
    if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
      const DWORD reason = ::GetLastError();
      ::CloseHandle(handle);
      if (reason == ERROR_LOCK_VIOLATION || reason == ERROR_IO_PENDING) return Outcome::Busy;
      error = std::error_code(static_cast<int>(reason), std::system_category());
      return Outcome::Failed;
    }
    FILE_STANDARD_INFO info{};
    // The holder may have marked the file between the open and the lock above. Keeping that lock
    // would guard a vanishing file while another process locks a new one at the same path.
    if (::GetFileInformationByHandleEx(handle, FileStandardInfo, &info, sizeof info) && !info.DeletePending) {
      // An earlier lock in `lock` is given up only once the new one is held; on Busy or Failed it
      // stays.
      lock.Release();
      lock.file_ = file;
      lock.handle_ = handle;
      return Outcome::Locked;
    }
    ::CloseHandle(handle);
  }
  return Outcome::Busy;
}

FileLock::~FileLock() { Release(); }

FileLock::FileLock(FileLock&& other) noexcept : file_(std::move(other.file_)), handle_(other.handle_) {
  other.handle_ = nullptr;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    file_ = std::move(other.file_);
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

bool FileLock::IsLocked() const { return handle_ != nullptr; }

// Marking comes before releasing, while the lock still keeps others out; the file disappears once
// the last handle to it is closed.
void FileLock::RemoveAndRelease() {
  if (!handle_) return;
  FILE_DISPOSITION_INFO dispose{};
  dispose.DeleteFile = TRUE;
  ::SetFileInformationByHandle(AsHandle(handle_), FileDispositionInfo, &dispose, sizeof dispose);
  Release();
}

// Closing the handle also ends the lock; the file itself stays on disk.
void FileLock::Release() {
  if (handle_) ::CloseHandle(AsHandle(handle_));
  handle_ = nullptr;
}

}  // namespace kav::platform

#endif  // _WIN32

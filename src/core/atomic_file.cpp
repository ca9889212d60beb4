#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace kav {

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::error_code& error) {
  error.clear();
  std::string temp = file.string() + ".tmp-XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = std::error_code(errno, std::generic_category());
    return false;
  }
  auto fail = [&](int code) {
    error = std::error_code(code, std::generic_category());
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  };
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return fail(errno);
  // mkstemp makes the file private; a data file is as readable as any other the user writes.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  if (::close(fd) != 0) {
    error = std::error_code(errno, std::generic_category());
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    error = std::error_code(errno, std::generic_category());
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace kav

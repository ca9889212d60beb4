// Running a piece of a test in a child process whose address space is limited (setrlimit
// RLIMIT_AS), so that an allocation beyond the limit fails as it does on a machine without the
// memory: the piece must end cleanly, with the status it returns, rather than crash.
//
// Under AddressSanitizer the limit cannot be used (the sanitizer reserves terabytes of address
// space for itself); MemoryLimitUsable() then says so and such tests skip.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace kavtest {

inline bool MemoryLimitUsable() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return false;
#else
  return true;
#endif
#else
  return true;
#endif
}

// The address space this process takes now, in bytes (/proc/self/statm).
inline int64_t AddressSpaceNow() {
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return -1;
  long pages = -1;
  const int read = std::fscanf(statm, "%ld", &pages);
  std::fclose(statm);
  return read == 1 ? static_cast<int64_t>(pages) * ::sysconf(_SC_PAGESIZE) : -1;
}

// What became of the child.
struct ChildEnd {
  bool exited = false;  // it ended by itself (else a signal ended it)
  int status = -1;      // its exit status, or the signal's number
  std::string Text() const {
    return exited ? "exit status " + std::to_string(status) : "killed by signal " + std::to_string(status);
  }
};

// Runs `body` in a child process that may take `room` bytes of address space beyond what it
// takes when it starts; `body`'s result is the child's exit status.
inline ChildEnd RunWithMemoryRoom(int64_t room, const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int64_t now = AddressSpaceNow();
    if (now < 0) ::_exit(120);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(now + room);
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(121);
    const int status = body();
    std::fflush(nullptr);
    ::_exit(status);
  }
  ChildEnd end;
  int raw = 0;
  if (child < 0 || ::waitpid(child, &raw, 0) != child) return end;
  end.exited = WIFEXITED(raw);
  end.status = end.exited ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? WTERMSIG(raw) : -1;
  return end;
}

}  // namespace kavtest
